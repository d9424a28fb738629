/*
 * Loads a contact into the editor's record and writes the edited record back. A contact row holds
 * only the ids of its city, company, status and similar lists, so loading turns ids into names and
 * saving turns names into ids, adding a list row for a new name. Saving checks the required
 * fields, asks the user, then writes list rows, contact and notes in one transaction. Only after
 * that is the shared ContactState changed, which hands the contact's number and name on to other
 * screens. Errors end here as a message box.
 */
#include "ContactEditor.h"

#include <QSet>

#include "ContactDatabase.h"
#include "ContactSchema.h"
#include "app/AppContext.h"
#include "app/ContactState.h"
#include "data/Database.h"

namespace hv {

namespace {

const QString kForm = QStringLiteral("frmHelvaraContacts");

QString col(const char* name) {
    return QString::fromLatin1(name);
}

// The column name is quoted into the text, so it must come from the code; the id is bound as a
// parameter.
Where byId(const char* column, qint64 id) {
    return {QStringLiteral("\"%1\" = ?").arg(col(column)), {id}};
}

// The Name of the lookup row whose id is the contact's; empty for 0 or Null.
QString lookupName(const Database& db, const char* table, const char* idColumn,
                   const QVariant& id) {
    if (id.isNull() || id.toLongLong() == 0)
        return {};
    // An id whose row no longer exists gives an empty name and no error, unlike the city, province
    // and country, which retrieveContactData insists on.
    Select q{col(table), byId(idColumn, id.toLongLong()), {}, {QStringLiteral("Name")}, 1};
    const std::optional<Record> row = db.findFirst(q);
    return row ? row->text(QStringLiteral("Name")) : QString();
}

// A column the editor cannot show without: Null stops the loading.
QString required(const Record& row, const char* column) {
    // Only Null is refused; an empty text passes and is caught by fBlankFields on saving where the
    // field is mandatory.
    const QVariant v = row.value(col(column));
    if (v.isNull())
        throw Error(94, QStringLiteral("Invalid use of Null"));
    return v.toString();
}

QString optional(const Record& row, const char* column) {
    return row.text(col(column));
}

// Fills r step by step. A Null in a required column throws halfway and leaves what was set before
// it, and retrieveContactData still returns that part of the record after its message. The order
// of the lines therefore decides which fields the user sees in that case.
void fill(const Database& db, const Record& row, const QString& ciName, const QString& psName,
          const QString& coName, ContactRecord& r) {
    r.status = lookupName(db, contactTable::Status, "St_ID", row.value(col("St_ID")));
    r.position = lookupName(db, contactTable::Positions, "Po_ID", row.value(col("Po_ID")));
    r.company = lookupName(db, contactTable::Company, "Cm_ID", row.value(col("Cm_ID")));
    r.salesRegion = lookupName(db, contactTable::SalesRegion, "Sr_ID", row.value(col("Sr_ID")));
    // Each note keeps its No_ID, by which saveNotes later tells a changed note from a new one.
    Select notes{col(contactTable::Notes), byId("Cn_ID", row.value(col("Cn_ID")).toLongLong())};
    for (const Record& n : db.select(notes))
        r.notes.append({n.text(col("Note")), n.value(col("No_ID")).toLongLong()});
    const QString salutation = optional(row, "Salutation");
    // A stored salutation that matches none of the editor's buttons is shown as none.
    r.salutation = salutationButton(salutation) >= 0 ? salutation : QString();
    r.firstName = required(row, "First_Name");
    r.lastName = required(row, "Last_Name");
    r.middleName = optional(row, "Middle_Name");
    r.contactId = required(row, "Contact_ID");
    r.address1 = required(row, "Address_1");
    r.address2 = optional(row, "Address_2");
    r.accountNo = optional(row, "Acct_No");
    const QVariant credit = row.value(col("Credit_Limit"));
    if (credit.isNull())
        throw Error(94, QStringLiteral("Invalid use of Null"));
    // Fifteen significant digits show a limit such as 1250.1 as typed, without the noise of its
    // binary form.
    r.creditLimit = QString::number(credit.toDouble(), 'g', 15);
    r.country = coName;
    r.provState = psName;
    r.city = ciName;
    r.phone = optional(row, "phone");
    r.fax = optional(row, "Fax");
    r.cell = optional(row, "Cell");
    r.postalZip = optional(row, "Postal_Zip");
    r.pager = optional(row, "Pager");
    r.email = optional(row, "Email");
    r.webPage = optional(row, "Web_Page");
    r.department = optional(row, "Depart");
    r.office = optional(row, "Office");
    r.profession = optional(row, "Profession");
    r.assistant = optional(row, "Ast_Name");
    r.manager = optional(row, "Man_Name");
    r.nickname = optional(row, "Nick_Name");
    r.spouse = optional(row, "Spouse_Name");
    r.birthDigits = digitsFromDate(Database::toDateTime(row.value(col("Birth_Date"))).date());
    r.anniversaryDigits = digitsFromDate(Database::toDateTime(row.value(col("Ann_Date"))).date());
    r.lastContactDigits =
        digitsFromDate(Database::toDateTime(row.value(col("Contact_Date"))).date());
}

// A non-empty date field as a date the table takes; digits that form no date
// are refused as the engine refuses them.
QVariant storedDate(const QString& digits) {
    // Blank digits give an empty value and no error, so a date may be left out.
    if (digits.trimmed().isEmpty())
        return {};
    const QDate d = dateFromDigits(digits);
    if (!d.isValid())
        throw Error(
            err::TypeConversion,
            QStringLiteral("Data type conversion error: %1").arg(dateTextFromDigits(digits)));
    return d;
}

// Builds the whole contact row, but also writes: findOrAddLookup may insert list rows on the way.
// It must run inside the caller's transaction, so that a bad date further down, which throws, also
// takes back the list rows just added.
Record contactColumns(Database& db, const ContactRecord& r) {
    Record row;
    // The lookup ids first: a new list text becomes a row of its table.
    for (const LookupList& list : lookupLists()) {
        // The pointer to member picks the field that belongs to this list, so a list added to
        // lookupLists is saved without a change here.
        const QString& text = r.*(list.text);
        // Empty text is stored as id 0, which lookupName reads back as no name.
        row.set(col(list.idColumn),
                text.isEmpty() ? qint64(0) : findOrAddLookup(db, list.table, list.idColumn, text));
    }
    const std::pair<const char*, const QString*> texts[] = {
        {"Salutation", &r.salutation},
        {"Contact_ID", &r.contactId},
        {"First_Name", &r.firstName},
        {"Middle_Name", &r.middleName},
        {"Last_Name", &r.lastName},
        {"Address_1", &r.address1},
        {"Address_2", &r.address2},
        {"Postal_Zip", &r.postalZip},
        {"phone", &r.phone},
        {"Fax", &r.fax},
        {"Cell", &r.cell},
        {"Pager", &r.pager},
        {"Email", &r.email},
        {"Web_Page", &r.webPage},
        {"Acct_No", &r.accountNo},
        {"Depart", &r.department},
        {"Office", &r.office},
        {"Profession", &r.profession},
        {"Man_Name", &r.manager},
        {"Ast_Name", &r.assistant},
        {"Nick_Name", &r.nickname},
        {"Spouse_Name", &r.spouse},
    };
    for (const auto& [name, value] : texts)
        row.set(col(name), value->isNull() ? QStringLiteral("") : *value);  // empty, not Null
    row.set(col("Credit_Limit"), leadingNumber(r.creditLimit));
    row.set(col("Birth_Date"), storedDate(r.birthDigits));
    row.set(col("Ann_Date"), storedDate(r.anniversaryDigits));
    row.set(col("Contact_Date"), storedDate(r.lastContactDigits));
    return row;
}

// mSaveNotes: the list becomes the contact's notes.
void saveNotes(Database& db, qint64 number, bool existing, const QList<NoteEntry>& notes) {
    const QString table = col(contactTable::Notes);
    // A contact being added has no rows under its new number, so there is nothing to remove.
    if (existing) {
        QSet<qint64> kept;
        // Notes typed in this session have no positive number yet and cannot protect a stored row.
        for (const NoteEntry& n : notes)
            if (n.noteId > 0)
                kept.insert(n.noteId);
        for (const Record& row : db.select({table, byId("Cn_ID", number)})) {
            const qint64 id = row.value(col("No_ID")).toLongLong();
            if (!kept.contains(id))
                db.remove(table, byId("No_ID", id));
        }
    }
    for (const NoteEntry& n : notes) {
        const Record values{{col("Note"), n.text}, {col("Cn_ID"), number}};
        // When the update meets no row, the note was deleted in the meantime, and it is inserted
        // again under a new number. For a contact being added, old note numbers are ignored and
        // every note is inserted.
        if (existing && n.noteId > 0 && db.update(table, byId("No_ID", n.noteId), values) > 0)
            continue;
        db.insert(table, values);
    }
}

}  // namespace

// One table ties each list to its id column and its field in ContactRecord. contactColumns goes
// through it, so a wrong pairing here would store one list's id in another's column.
const QList<LookupList>& lookupLists() {
    static const QList<LookupList> lists{
        {contactTable::City, "Ci_ID", &ContactRecord::city},
        {contactTable::Country, "Co_ID", &ContactRecord::country},
        {contactTable::ProvState, "Ps_ID", &ContactRecord::provState},
        {contactTable::Company, "Cm_ID", &ContactRecord::company},
        {contactTable::Positions, "Po_ID", &ContactRecord::position},
        {contactTable::SalesRegion, "Sr_ID", &ContactRecord::salesRegion},
        {contactTable::Status, "St_ID", &ContactRecord::status},
    };
    return lists;
}

QList<LookupItem> lookupItems(const Database& db, const char* table, const char* idColumn) {
    QList<LookupItem> items;
    for (const Record& row : db.select({col(table)}))
        items.append({row.text(QStringLiteral("Name")), row.value(col(idColumn)).toLongLong()});
    return items;
}

// Returns the id of the row with this name, adding the row first when there is none. Search and
// insert are two steps; contactColumns runs them inside the save's transaction, which keeps them
// together.
qint64 findOrAddLookup(Database& db, const char* table, const char* idColumn, const QString& text) {
    Select q{col(table), {QStringLiteral("Name = ?"), {text}}, {}, {col(idColumn)}, 1};
    if (const std::optional<Record> row = db.findFirst(q))
        return row->value(col(idColumn)).toLongLong();
    return db.insert(col(table), {{QStringLiteral("Name"), text}});
}

// Gives nothing when the contact or one of its three place rows cannot be found, after telling the
// user. A record that is returned may still be incomplete, when reading a column failed after that
// point.
std::optional<ContactRecord> retrieveContactData(AppContext& ctx, qint64 number) {
    const Database& db = ctx.db.contacts;
    const std::optional<Record> row =
        db.findFirst({col(contactTable::Contacts), byId("Cn_ID", number), {}, {}, 1});
    // The contact is read with its city, province and country joined in.
    std::optional<Record> city, prov, country;
    if (row) {
        city = db.findFirst({col(contactTable::City),
                             byId("Ci_ID", row->value(col("Ci_ID")).toLongLong()),
                             {},
                             {},
                             1});
        prov = db.findFirst({col(contactTable::ProvState),
                             byId("Ps_ID", row->value(col("Ps_ID")).toLongLong()),
                             {},
                             {},
                             1});
        country = db.findFirst({col(contactTable::Country),
                                byId("Co_ID", row->value(col("Co_ID")).toLongLong()),
                                {},
                                {},
                                1});
    }
    // Acts like an inner join: a contact whose city, province or country row is missing counts as
    // not retrievable. The ids are tested for Null separately, because Null converts to 0 and
    // could otherwise match a row numbered 0.
    if (!row || !city || !prov || !country || row->isNull(col("Ci_ID")) ||
        row->isNull(col("Ps_ID")) || row->isNull(col("Co_ID"))) {
        ctx.ws.messageBox(QStringLiteral("Unable to retrieve the contact's information."),
                          BoxKind::Plain);
        return std::nullopt;
    }
    ContactRecord record;
    try {
        // The three place names are taken before fill runs, so a Null name leaves the record
        // entirely empty.
        const auto name = [](const Record& r) {
            if (r.isNull(QStringLiteral("Name")))
                throw Error(94, QStringLiteral("Invalid use of Null"));
            return r.text(QStringLiteral("Name"));
        };
        fill(db, *row, name(*city), name(*prov), name(*country), record);
    } catch (const Error& e) {
        showContactError(ctx.ws, e.number(), e.message(), kForm,
                         QStringLiteral("RetrieveContactData"), QStringLiteral(" "));
    }
    return record;
}

// Blanks alone count as missing. Phone and postal code are needed here although fill accepts them
// as Null, so an older contact may open normally and yet need them before it can be saved.
bool fBlankFields(const ContactRecord& r) {
    for (const QString* f : {&r.firstName, &r.lastName, &r.contactId, &r.city, &r.provState,
                             &r.country, &r.address1, &r.postalZip, &r.phone})
        if (f->trimmed().isEmpty())
            return true;
    return false;
}

// Answers whether the editor is done, not whether something was written: true also when the user
// says no to either question, false when a required field is blank or the save failed. A number of
// 0 or less means a new contact. The state is changed only after a successful save.
bool saveContact(AppContext& ctx, ContactState& state, qint64 number, const ContactRecord& record) {
    WindowSystem& ws = ctx.ws;
    if (fBlankFields(record)) {
        ws.messageBox(QStringLiteral("You must enter data into all the required fields."),
                      BoxKind::Information, QStringLiteral("Notice"));
        return false;
    }
    Database& db = ctx.db.contacts;
    bool existing = number > 0;
    bool askedToAddAgain = false;
    try {
        // Another workstation may have deleted the contact while it was being edited, so its row
        // is looked up again before any question about saving.
        if (existing && !findRecord(db, col(contactTable::Contacts), col("Cn_ID"), number)) {
            const Answer a =
                ws.messageBox(QStringLiteral("This record has been removed.  Would you like to ") +
                                  QStringLiteral("add it again?"),
                              BoxKind::YesNo, QStringLiteral("Contact Record Removed!"));
            if (!isYes(a))
                return true;
            // From here on it is treated as new: it gets a fresh number, and its notes are
            // inserted anew.
            existing = false;
            askedToAddAgain = true;
        }
        // Asked before the transaction, so no other workstation waits on our
        // lock while the question is open.
        if (!askedToAddAgain &&
            !isYes(ws.messageBox(
                QStringLiteral("Do you want to save the changes to the contact data."),
                BoxKind::YesNo, QStringLiteral("Contact Changes Made"))))
            return true;

        const QString contacts = col(contactTable::Contacts);
        // Stays the old number for an update and becomes the insert's result for a new contact;
        // the notes and the state below use it.
        qint64 saved = number;
        db.transaction([&] {
            const Record row = contactColumns(db, record);
            if (existing) {
                // The row can still vanish while the question is open. An update that meets no row
                // throws, which rolls back the list rows added just before.
                if (db.update(contacts, byId("Cn_ID", number), row) == 0)
                    throw Error(err::NoCurrentRecord, QStringLiteral("No current record."));
            } else {
                saved = db.insert(contacts, row);
            }
            // Comes after the contact row, because a new contact has no number for its notes until
            // then.
            saveNotes(db, saved, existing, record.notes);
        });
        const QString name = record.firstName + QLatin1Char(' ') + record.lastName;
        // An edited contact is handed back as the found one. An added contact becomes the caller's
        // contact, and also the found one when contactFound is set.
        if (existing) {
            state.foundContactId = saved;
            state.foundContactName = name;
        } else {
            state.callerContactId = saved;
            state.callerContactName = name;
            if (state.contactFound) {
                // A name that matched nobody, now added: hand back the new contact.
                state.foundContactId = saved;
                state.foundContactName = name;
            }
        }
    } catch (const Error& e) {
        showContactError(ws, e.number(), e.message(), kForm, QStringLiteral("SaveContact"),
                         QStringLiteral(" "));
        return false;  // rolled back: the editor stays open with the typed values
    } catch (const std::exception& e) {
        // Failures other than the program's own Error get the general number err::Unexpected, and
        // the editor stays open for them too.
        showContactError(ws, err::Unexpected, QString::fromLocal8Bit(e.what()), kForm,
                         QStringLiteral("SaveContact"), QStringLiteral(" "));
        return false;
    }
    return true;
}

}  // namespace hv
