/*
 * Decides how the setup wizard moves on, what it tells the user and which paths it accepts for new
 * databases. Choices are kept in WizardState, and later decisions read them from there. A typed
 * path is first made absolute, then given its extension, and then compared with the files already
 * chosen; only a path that passes reaches the settings. Those are saved at the very end, by
 * finishSettings.
 */
#include "WizardRules.h"

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "app/AppContext.h"

namespace hv {

QString pageName(WizPage page) {
    return QStringLiteral("SetWiz%1").arg(int(page));
}

WizPage afterDatabaseOption(WizardState& state, int option) {
    if (option == 2) {
        state.useGlobalProfile = true;
        return WizPage::SetWiz14;
    }
    state.createNewDatabases = option == 0;
    // Cleared for a user who chose the profile, went back and chose again; otherwise
    // finishSettings would still leave out its own cells.
    state.useGlobalProfile = false;
    return option == 0 ? WizPage::SetWiz9 : WizPage::SetWiz3;
}

WizPage afterKnowledgeBasePage(WizardState& state) {
    // The nature database is read only while old calls are converted, so a current call database
    // makes its page needless.
    if (state.callDbIsCurrent) {
        state.natureDbNotNeeded = true;
        return WizPage::SetWiz7;
    }
    return WizPage::SetWiz6;
}

WizPage afterVersionsPage(const WizardState& state) {
    // With both databases current there is nothing to create, so the explanation and the page for
    // new paths are passed by.
    return state.callDbIsCurrent && state.knowledgeDbIsCurrent ? WizPage::SetWiz10
                                                               : WizPage::SetWiz8;
}

QString versionLabel(bool current, const AppInfo& info) {
    return current ? QStringLiteral("Ver. 9.%1").arg(info.minor) : QStringLiteral("Ver. 8.10");
}

QString conversionText(const WizardState& state, const AppInfo& info) {
    if (state.callDbIsCurrent && !state.knowledgeDbIsCurrent)
        return QStringLiteral(
            "Helvara will now connect you to the existing Helvara database because it is in the "
            "current version format. The Knowledge Base database is in the 8.10 version format. "
            "Helvara will create a new database and export the old data into the new format.");
    if (!state.callDbIsCurrent && state.knowledgeDbIsCurrent)
        return QStringLiteral(
            "Helvara will now connect you to the existing Knowledge Base database because it is "
            "in the current version format. The Helvara database is in the 8.10 version format. "
            "Helvara will create a new database and export the old data into the new format.");
    // Meant for two old databases. Two current ones would also end here, but afterVersionsPage
    // leads past this text.
    return QStringLiteral(
               "Helvara will now create new Helvara 9.%1 databases.\r\rYour old Helvara "
               "data will be extracted from the old databases and imported into the "
               "new databases.")
        .arg(info.minor);
}

QString folderOf(const QString& path) {
    // For a single character the start position below would be -1, which Qt counts from the end,
    // so "/" would find itself.
    if (path.size() < 2)
        return {};
    // Starting before the last character ignores a trailing separator: "/a/b/" has size 5, the
    // search from 3 finds 2, and the result is "/a/".
    const qsizetype cut =
        std::max(path.lastIndexOf(u'/', path.size() - 2), path.lastIndexOf(u'\\', path.size() - 2));
    return cut < 0 ? QString() : path.left(cut + 1);
}

QString withDatabaseExtension(const QString& path) {
    if (Database::isServerLocation(path))
        return path;
    // Only this extension counts: "x.db" becomes "x.db.mdb", while "X.MDB" stays as it is.
    return path.right(4).compare(QLatin1String(".MDB"), Qt::CaseInsensitive) == 0
               ? path
               : path + QStringLiteral(".mdb");
}

QString typedPath(const QString& typed) {
    // A server database's URI is no path of this machine.
    if (Database::isServerLocation(typed.trimmed()))
        return typed.trimmed();
    QString path = typed;
    // "~/a.mdb" keeps its slash through mid(1) and follows the home folder. A form such as
    // "~name/a.mdb" is not expanded and counts as a relative path.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

namespace {

// The path with every link resolved that can be: the file's own when it
// exists, else the target of a dangling link, else its folder's.
QString resolvedPath(const QString& path) {
    QString p = typedPath(path);
    // Links that point at each other never reach an existing file, so the number of hops is
    // limited.
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(p);
        if (info.exists())
            return info.canonicalFilePath();
        if (!info.isSymLink())
            break;
        p = info.symLinkTarget();
    }
    const QFileInfo info(p);
    // The file does not exist yet, so only its folder can be resolved: if /data links to
    // /srv/data, "/data/new.mdb" becomes "/srv/data/new.mdb". When the folder is missing too, the
    // path is returned without this step.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? p : QDir(folder).filePath(info.fileName());
}

bool sameInode(const QString& a, const QString& b) {
    struct stat sa {};
    struct stat sb {};
    // Inode numbers are unique only within one device, so both values must match. A file that
    // cannot be examined, such as one not made yet, matches nothing here.
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

bool sameFile(const QString& a, const QString& b) {
    // An empty path names no file, so even two empty ones differ. takeNewPaths relies on this for
    // old databases that were not chosen.
    if (a.isEmpty() || b.isEmpty())
        return false;
    // Server locations are compared as text, letter case included, without touching the file
    // system. A server location and a file path therefore never match.
    if (Database::isServerLocation(a.trimmed()) || Database::isServerLocation(b.trimmed()))
        return a.trimmed() == b.trimmed();
    const QString ra = resolvedPath(a);
    const QString rb = resolvedPath(b);
    // Ignoring letter case can take two files for one where the file system tells them apart. That
    // only refuses a path, while the opposite mistake could overwrite a database.
    return ra.compare(rb, Qt::CaseInsensitive) == 0 || sameInode(ra, rb);
}

namespace {

// A box whose text names no file: empty, blanks, or a folder ("~/helvara/").
bool namesNoFile(const QString& typed) {
    return typed.trimmed().isEmpty() || typed.endsWith(u'/') || typed.endsWith(u'\\');
}

}  // namespace

std::optional<Refusal> takeNewPaths(AppContext& ctx, const WizardState& state, NewPaths& paths) {
    const QString noName =
        QStringLiteral("You must specify a filename and path for the new database.");
    // Every refusal comes before the first assignment to paths or settings, so a refused Next
    // changes neither.
    if (paths.callsShown && namesNoFile(paths.calls))
        return Refusal{BoxKind::QuestionIcon, QStringLiteral("File Error"), noName, true};
    if (paths.knowledgeBaseShown && namesNoFile(paths.knowledgeBase))
        return Refusal{BoxKind::QuestionIcon, QStringLiteral("File Error"), noName, false};
    // The extension is added before the comparisons, so "x" and "x.mdb" are
    // seen to be the same file.
    const QString calls = withDatabaseExtension(typedPath(paths.calls));
    // The box of a hidden row may be empty and then gives ".mdb" here. The shown flags keep such a
    // value out of the checks and the settings below.
    const QString kb = withDatabaseExtension(typedPath(paths.knowledgeBase));
    const QString overExisting = QStringLiteral(
        "You must specify a new database.  You can not write over the existing v8.0 database.");
    // Creating over any file chosen on the earlier pages would empty a
    // database still to be read or kept.
    auto overAnExisting = [&](const QString& path) {
        for (const QString& old : {state.oldCallPath, state.oldKnowledgePath, state.naturePath})
            if (sameFile(path, old))
                return true;
        return false;
    };
    if (paths.callsShown && overAnExisting(calls))
        return Refusal{BoxKind::QuestionIcon, QStringLiteral("File Error"), overExisting, true};
    if (paths.knowledgeBaseShown && overAnExisting(kb))
        return Refusal{BoxKind::QuestionIcon, QStringLiteral("File Error"), overExisting, false};
    if (paths.callsShown && paths.knowledgeBaseShown && sameFile(calls, kb))
        return Refusal{BoxKind::Stop, QStringLiteral("Same File Name"),
                       QStringLiteral("You can NOT have the same name for both databases."), true};
    // A hidden row leaves its cell alone. The cells change only in memory here.
    if (paths.callsShown) {
        paths.calls = calls;
        ctx.settings[cell::HelvaraDatabase] = calls;
    }
    if (paths.knowledgeBaseShown) {
        paths.knowledgeBase = kb;
        ctx.settings[cell::KnowledgeBaseDatabase] = kb;
    }
    return std::nullopt;
}

void finishSettings(AppContext& ctx, const WizardState& state, bool autoload) {
    // With a global profile these cells keep the values they already have, but the save below is
    // still needed.
    if (!state.useGlobalProfile) {
        ctx.settings[cell::CheckMailTime] = QStringLiteral("1");
        ctx.settings[cell::FirstTime] = QStringLiteral("False");
        ctx.settings[cell::Autoload] = autoload ? QStringLiteral("True") : QStringLiteral("False");
        ctx.settings[cell::HelpLocation] = ProgramSettings::defaultHelpLocation();
    }
    ctx.settings.saveForWizard(ctx.store, ctx.info);
}

}  // namespace hv
