/*
 * Moves the settings table between memory and the settings store. kKeys ties a cell number to its
 * application, section, key and default; load() walks it, and save() looks its cells up there
 * through keyOf(). saveForWizard() names its keys itself, since some of them have no cell. save()
 * writes back only part of what load() reads.
 */
#include "ProgramSettings.h"

#include "AppInfo.h"
#include "SettingsStore.h"

namespace hv {

namespace {

struct Key {
    int cell;
    const char* application;
    const char* section;
    const char* key;
    // nullptr marks the default that defaultOf() gets from defaultHelpLocation(); an empty text is
    // a real default.
    const char* defaultValue;
};

// Cells 2 to 26 in cell order, as the load reads them.
constexpr Key kKeys[] = {
    {cell::HelvaraDatabase, "Helvara", "Settings", "Helvara DataBase", ""},
    {cell::CheckMailTime, "Helvara", "Settings", "Check Mail Time", "1"},
    {cell::KnowledgeBaseDatabase, "Helvara", "Settings", "Knowledge Base Database", ""},
    {cell::RolvexDbPath, "Rolvex", "Database", "Dbpath", ""},
    {cell::Cereal, "Helvara", "Settings", "Cereal", "0"},
    {cell::FirstTime, "Helvara", "Settings", "First Time", ""},
    {cell::Autoload, "Helvara", "Settings", "Autoload", "False"},
    {cell::NewCallSaved, "Helvara", "Settings", "New Call Saved", "0"},
    {cell::NewFollowupCallCheck, "Helvara", "Settings", "New Followup Call Check", "1"},
    {cell::NewCloseCallCheck, "Helvara", "Settings", "New Close Call Check", "1"},
    {cell::ResolutionStats, "Helvara", "Settings", "Resolution Stats", "1"},
    {cell::HelpLocation, "Helvara", "Settings", "Help Location", nullptr},
    {cell::NewOpenAutoDateTime, "Helvara", "Settings", "New Open Auto Date-Time", "1"},
    {cell::LastSearchData, "Helvara", "Settings", "Last Search Data", ""},
    {cell::UpdateCloseCall, "Helvara", "Settings", "Update Close Call", "0"},
    {cell::ModifyCloseCall, "Helvara", "Settings", "Modify Close Call", "0"},
    {cell::DeleteCloseCall, "Helvara", "Settings", "Delete Close Call", "0"},
    {cell::ViewCloseCall, "Helvara", "Settings", "View Close Call", "0"},
    {cell::ResultsDisplay, "Helvara", "Settings", "Results Display", "0"},
    {cell::AfterResults, "Helvara", "Settings", "After Results", "0"},
    {cell::LastDataOption, "Helvara", "Settings", "Last Data Option", "0"},
    {cell::MailNotification, "Helvara", "Settings", "Mail Notification", "1"},
    {cell::RolvexExePath, "Rolvex", "Admin", "ExePath", ""},
    {cell::KBPrompt, "Helvara", "Settings", "KB Prompt", "2"},
    {cell::StatsAdd, "Helvara", "Settings", "Stats Add", "0"},
};

// A cell without a row, such as 0 or 27, throws, so a new cell that save() writes needs its row in
// kKeys first.
const Key& keyOf(int c) {
    for (const auto& k : kKeys)
        if (k.cell == c)
            return k;
    throw std::logic_error("setting cell without a key");
}

QString defaultOf(const Key& k) {
    return k.defaultValue ? QString::fromLatin1(k.defaultValue)
                          : ProgramSettings::defaultHelpLocation();
}

}  // namespace

// Blanks around the text are ignored, so " TRUE " is true. Of the numbers only "-1" counts: "1"
// and "0" are both false, as is an empty text.
bool ProgramSettings::isTrue(const QString& text) {
    const QString t = text.trimmed();
    return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("-1");
}

QString ProgramSettings::defaultHelpLocation() {
    return QStringLiteral("http://www.morvane.example/default-prg.htm");
}

void ProgramSettings::load(const SettingsStore& store) {
    // One reading per application file.
    for (const char* application : {"Helvara", "Rolvex"}) {
        // The two lists grow together, so cells[i] is the place for the answer to keys[i].
        // readKeys() returns one text per key in the same order, which keeps values[i] in range
        // and matched to its cell.
        QList<int> cells;
        QList<SettingsStore::Key> keys;
        for (const auto& k : kKeys) {
            if (qstrcmp(k.application, application) != 0)
                continue;
            cells.append(k.cell);
            keys.append({QString::fromLatin1(k.section), QString::fromLatin1(k.key), defaultOf(k)});
        }
        const QStringList values = store.readKeys(QString::fromLatin1(application), keys);
        for (qsizetype i = 0; i < cells.size(); ++i)
            (*this)[cells[i]] = values[i];
    }
}

// Each key is a separate write that throws on failure, so the keys before the failing one stay
// stored and the later ones keep their old texts.
void ProgramSettings::save(SettingsStore& store) const {
    auto put = [&](int c) {
        const Key& k = keyOf(c);
        store.write(QString::fromLatin1(k.application), QString::fromLatin1(k.section),
                    QString::fromLatin1(k.key), (*this)[c]);
    };
    put(cell::HelvaraDatabase);
    put(cell::CheckMailTime);
    put(cell::KnowledgeBaseDatabase);
    // A fixed text, not cell 7: the next load() reads "False" whatever the cell holds now.
    store.write(setting::App, setting::Section, QStringLiteral("First Time"),
                QStringLiteral("False"));
    // This counts on the cell numbers running from 8 to 23 without a gap and on a row in kKeys for
    // each. Cell 24 lies just past the end, so the Rolvex program path is read but not written
    // back.
    for (int c = cell::Autoload; c <= cell::MailNotification; ++c)
        put(c);
    put(cell::KBPrompt);
    put(cell::StatsAdd);
}

void ProgramSettings::saveForWizard(SettingsStore& store, const AppInfo& info) const {
    auto w = [&](const char* key, const QString& value) {
        store.write(setting::App, setting::Section, QString::fromLatin1(key), value);
    };
    w("Helvara DataBase", (*this)[cell::HelvaraDatabase]);
    // This "1" and the default help address below are stored in place of what the cells hold. The
    // cells themselves do not change, so a later save() from the same table writes their own texts
    // over both.
    w("Check Mail Time", QStringLiteral("1"));
    w("Knowledge Base Database", (*this)[cell::KnowledgeBaseDatabase]);
    w("First Time", QStringLiteral("False"));
    w("Autoload", (*this)[cell::Autoload]);
    w("Help Location", defaultHelpLocation());
    w("EXEPath", info.programFolder);
    w("Major", QString::number(info.major));
    w("Minor", QString::number(info.minor));
    w("Revision", QString::number(info.revision));
}

}  // namespace hv
