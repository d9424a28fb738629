#pragma once

#include <QString>
#include <array>

namespace hv {

class SettingsStore;
struct AppInfo;

// Cells of the in-memory settings table.
namespace cell {
constexpr int CurrentUserName = 0;
constexpr int CurrentUserFullName = 1;
constexpr int HelvaraDatabase = 2;
constexpr int CheckMailTime = 3;
constexpr int KnowledgeBaseDatabase = 4;
constexpr int RolvexDbPath = 5;
constexpr int Cereal = 6;
constexpr int FirstTime = 7;
constexpr int Autoload = 8;
constexpr int NewCallSaved = 9;
constexpr int NewFollowupCallCheck = 10;
constexpr int NewCloseCallCheck = 11;
constexpr int ResolutionStats = 12;
constexpr int HelpLocation = 13;
constexpr int NewOpenAutoDateTime = 14;
constexpr int LastSearchData = 15;
constexpr int UpdateCloseCall = 16;
constexpr int ModifyCloseCall = 17;
constexpr int DeleteCloseCall = 18;
constexpr int ViewCloseCall = 19;
constexpr int ResultsDisplay = 20;
constexpr int AfterResults = 21;
constexpr int LastDataOption = 22;
constexpr int MailNotification = 23;
constexpr int RolvexExePath = 24;
constexpr int KBPrompt = 25;
constexpr int StatsAdd = 26;
constexpr int Count = 31;
}  // namespace cell

// The 31 setting texts read at start-up and written back on exit.
class ProgramSettings {
public:
    ProgramSettings() { fill(QString()); }

    QString& operator[](int i) { return cells_.at(size_t(i)); }
    const QString& operator[](int i) const { return cells_.at(size_t(i)); }
    void fill(const QString& text) { cells_.fill(text); }

    // Flags read as true for "True" in any letter case and for "-1".
    static bool isTrue(const QString& text);
    bool flag(int i) const { return isTrue((*this)[i]); }

    // Reads cells 2 to 26 with their defaults; leaves 0, 1, 27 to 30 alone.
    void load(const SettingsStore& store);
    // Writes cells 2, 3, 4, "First Time"="False", 8 to 23, 25, 26.
    void save(SettingsStore& store) const;
    // The setup wizard's save, with the keys written for other programs.
    void saveForWizard(SettingsStore& store, const AppInfo& info) const;

    static QString defaultHelpLocation();

private:
    std::array<QString, cell::Count> cells_;
};

// Names of the settings read outside the table.
namespace setting {
inline const char* const App = "Helvara";
inline const char* const Section = "Settings";
inline const char* const AdminUsername = "Admin Username";
inline const char* const AdminPassword = "Admin Password";
inline const char* const ResetPassword = "Reset Password";
inline const char* const MaintenanceFolder = "Maintenance Folder";
}  // namespace setting

}  // namespace hv
