#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "ContactRules.h"

namespace hv {

class AppContext;
class Database;
struct ContactState;

// The contact editor's fields as the screen holds them: texts as typed, the
// seven lists' texts, the date fields' digits and the notes list.
struct ContactRecord {
    QString salutation;  // "Mr.", "Mrs.", "Miss" or empty
    QString contactId, firstName, middleName, lastName;
    QString position, company;
    QString address1, address2, city, provState, country, postalZip;
    QString phone, cell, fax, pager, email, webPage;
    QString accountNo, creditLimit, salesRegion, status;
    QString department, office, profession, assistant, manager, nickname, spouse;
    QString birthDigits, anniversaryDigits, lastContactDigits;
    QList<NoteEntry> notes;
};

// The seven lookup lists: table, id column, and the record's text for it.
struct LookupList {
    const char* table;
    const char* idColumn;
    QString ContactRecord::*text;
};
const QList<LookupList>&
lookupLists();  // City, Country, ProvState, Company, Positions, Sales_Region, Status

// Names of a lookup table in table order, each with its id (mBuildComboBoxes).
struct LookupItem {
    QString name;
    qint64 id = 0;
};
QList<LookupItem> lookupItems(const Database& db, const char* table, const char* idColumn);

// The id of the first row whose Name equals text, letter case ignored; a new
// row when none does. Ids keep the database's full width.
qint64 findOrAddLookup(Database& db, const char* table, const char* idColumn, const QString& text);

// Reads contact number from the open contact database (ctx.db.contacts).
// Nothing when the contact, or its city, province or country, is missing:
// "Unable to retrieve the contact's information." was shown and the editor
// closes. A Null in a column the editor needs stops the filling there, with
// the contact error box; the fields filled so far are answered.
std::optional<ContactRecord> retrieveContactData(AppContext& ctx, qint64 number);

// fBlankFields: a required field is empty after trimming.
bool fBlankFields(const ContactRecord& record);

// Writes the editor's contact (number <= 0: a new one) with its notes and new
// lookup rows in one transaction, after the questions. Answers the
// save-succeeded flag: false when a required field is empty or the database
// refused the write (shown, and rolled back), so the editor stays open with
// what the user typed. The saved contact becomes the one handed back through
// state.
bool saveContact(AppContext& ctx, ContactState& state, qint64 number, const ContactRecord& record);

}  // namespace hv
