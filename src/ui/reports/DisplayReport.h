#pragma once

#include <QString>

class QWidget;

namespace hv {

class AppContext;
class ReportPreview;

// Runs a report against the call database of the setting "Helvara DataBase"
// and opens its preview window (owned by owner, closed with it). The report
// file's name is found without regard to letter case. A failure (missing
// report file, a formula the engine refuses, an unreadable database) goes to
// the error reporter under "Proc.DisplayReport"; the result is then null.
ReportPreview* DisplayReport(AppContext& ctx, QWidget* owner, const QString& reportFile,
                             const QString& title, const QString& formula);

}  // namespace hv
