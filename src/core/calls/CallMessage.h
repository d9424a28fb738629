#pragma once

#include <QString>

#include "base/WindowSystem.h"

namespace hv {

// A message of the call screens: a box of the given kind with its title and
// text, and the control (objectName) that receives the focus afterwards;
// empty focus: the focus stays where it was.
struct CallMessage {
    QString title;
    QString text;
    QString focus;
    BoxKind kind = BoxKind::QuestionIcon;

    bool operator==(const CallMessage&) const = default;
};

inline Answer showMessage(WindowSystem& ws, const CallMessage& m) {
    return ws.messageBox(m.text, m.kind, m.title);
}

}  // namespace hv
