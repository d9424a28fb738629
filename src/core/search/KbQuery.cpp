/*
 * Turns what was entered in the knowledge base search into a query or a message to show. The quick
 * search looks in the Problem column alone, while the advanced one maps each row's field entry to
 * a column and collects a criterion per row. Neither runs the query, and no state is kept between
 * calls.
 */
#include "KbQuery.h"

#include "data/Conditions.h"

namespace hv {

namespace {

struct FieldEntry {
    const char* entry;
    const char* column;
};

// The order here is the order of the field list after its empty entry. Entries are matched
// exactly, letter case included.
constexpr FieldEntry kFields[] = {{"Nature of Call", "NatureCall"},
                                  {"Sub-Nature of Call", "NatureSubCall"},
                                  {"Problem", "Problem"},
                                  {"Comments", "Comments"}};

const QString kInvalidTitle = QStringLiteral("Invalid Search Text");

}  // namespace

QStringList kbFieldEntries() {
    QStringList out{QString()};
    for (const FieldEntry& f : kFields)
        out << QString::fromLatin1(f.entry);
    return out;
}

QString kbFieldColumn(const QString& entry) {
    for (const FieldEntry& f : kFields)
        if (entry == QLatin1String(f.entry))
            return QString::fromLatin1(f.column);
    return {};
}

KbSearchOutcome quickKbSearch(const QString& keyword) {
    KbSearchOutcome out;
    if (keyword.isEmpty()) {
        out.message = QStringLiteral("You must specify some text to search for.");
        out.title = kInvalidTitle;
        return out;
    }
    out.query = KbQuery{{{QStringLiteral("Problem"), keyword}}};
    return out;
}

// The first row with a field but no text ends the search and drops the criteria gathered so far:
// "Problem" with "disk", then "Comments" with "", gives focusRow 1 and no query.
KbSearchOutcome advancedKbSearch(const QList<KbSearchRow>& rows) {
    KbSearchOutcome out;
    KbQuery query;
    for (int i = 0; i < rows.size(); ++i) {
        const QString column = kbFieldColumn(rows[i].field);
        if (column.isEmpty())
            continue;  // a row without a field counts for nothing, whatever it holds
        if (rows[i].text.isEmpty()) {
            out.message = QStringLiteral("You selected to search on the ") + rows[i].field +
                          QStringLiteral(
                              " field but you didn't specify data to search for.  To search for "
                              "all data in this field you can use the * symbol to specify all "
                              "entries.");
            out.title = kInvalidTitle;
            out.focusRow = i;
            return out;
        }
        query.criteria << KbCriterion{column, rows[i].text};
    }
    // With no field chosen, query and message both stay empty, so callers must check for either.
    if (!query.isEmpty())
        out.query = query;
    return out;
}

}  // namespace hv
