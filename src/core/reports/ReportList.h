#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace hv::reports {

// One registered report style: its report file's name without the extension,
// as it lies in the reports folder, and the name the user gave it.
struct ReportStyle {
    QString file;
    QString name;
    bool operator==(const ReportStyle&) const = default;
};

// One line of the list file: two comma-separated fields, spaces around each
// dropped, a field in double quotes may hold commas. Nothing for a blank line.
std::optional<ReportStyle> parseReportStyle(const QString& line);

// The list of report styles, "RptType.Txt" in the reports folder. Every
// workstation sharing the program folder shares it. Names of the folder and
// the file are matched without regard to letter case. Reading a missing file
// fails with 53 (file not found).
class ReportList {
public:
    explicit ReportList(const QString& programFolder);

    // The reports folder below the program folder ("reports" in any letter
    // case; "reports" when there is none).
    static QString folderOf(const QString& programFolder);
    // The path of a file in folder whose name matches without regard to letter
    // case, or folder + "/" + name when none does.
    static QString fileInFolder(const QString& folder, const QString& name);

    const QString& folder() const { return folder_; }
    QString path() const;

    QList<ReportStyle> read() const;
    // The first record whose name equals name exactly (spaces around dropped).
    std::optional<ReportStyle> find(const QString& name) const;
    // True when a record carries name, letter case ignored.
    bool hasName(const QString& name) const;
    // Appends one line "file,name" with CR LF.
    void append(const ReportStyle& style) const;
    // Rewrites the list without every record of that name (letter case
    // ignored) through "rpttemp.txt", which then replaces the list in one step.
    void remove(const QString& name) const;

private:
    QString folder_;
};

// Why a style name cannot be stored in the list's unquoted lines, or empty.
QString styleNameProblem(const QString& name);

// The file name a chosen report file gets in the reports folder: commas and
// double quotes (which the list cannot hold) become "_", the extension
// ".rpt", and a name already taken there or by a record of the list (letter
// case ignored) gets "_2", "_3", ... so the file already there is never
// overwritten and no older style comes to run the new file.
QString reportCopyName(const QString& folder, const QString& chosenFileName,
                       const QList<ReportStyle>& styles = {});

}  // namespace hv::reports
