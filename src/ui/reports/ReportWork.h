#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace hv {

class WindowSystem;
namespace reports {
class Progress;
}

// Runs a long piece of report work (a run, an export) on a worker thread
// while the window's thread goes on painting. Short work ends under the busy
// mouse pointer; work that takes longer shows the progress window "ReportProgress" over owner
// (modal: nothing else is done meanwhile) with the label and a Cancel button,
// which cancels the work's Progress. Returns when the work has ended;
// rethrows its failure (reports::Cancelled when it was cancelled). The work
// must not touch widgets, and needs a database handle of its own.
void runWithProgress(WindowSystem& ws, QWidget* owner, const QString& title, const QString& label,
                     const std::function<void(reports::Progress&)>& work);

}  // namespace hv
