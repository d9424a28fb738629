// The reader of report files: INI-like sections of "Key = Value" lines.
#include "ReportFile.h"

#include "ServiceLevelReport.h"

#include "base/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>

namespace hv::reports {

namespace {

// The names lineTemplate accepts between braces, also listed in its error message. A name added
// here passes the check, but the code that fills in the printed lines has to know it as well.
const QStringList placeholders{"Title", "Page", "Pages",     "PrintDate", "PrintTime", "Count",
                               "Group", "Bar",  "StartDate", "EndDate",   "DateRange"};

// Turns one text into a ReportDefinition. line_ is the state its methods share: read moves it
// along and fail puts it in the message, so it must name the right line before any check runs. The
// first mistake ends the reading with an exception, and the half-filled definition is lost with
// it.
class Reader {
public:
    explicit Reader(QString fileName) : fileName_(std::move(fileName)) {}

    // Being noreturn, this lets choice and format end in a call to it without a return value after
    // it.
    [[noreturn]] void fail(const QString& what) const {
        throw Error(
            BadReportFile,
            QStringLiteral("Report file \"%1\", line %2: %3.").arg(fileName_).arg(line_).arg(what));
    }

    // Works in two passes: the loop checks each line by itself and stores it through apply, then
    // the checks after it look at what spans several lines. Those have to wait for the end of the
    // text, because sections and keys may come in any order.
    ReportDefinition read(const QString& text) {
        ReportDefinition d;
        d.fileName = fileName_;
        const QStringList lines = text.split(QLatin1Char('\n'));
        QString section;
        QStringList seen;
        bool titled = false;
        for (int i = 0; i < lines.size(); ++i) {
            // Blank and comment lines count too, so the number matches what an editor shows.
            line_ = i + 1;
            QString s = lines[i];
            if (s.endsWith(QLatin1Char('\r')))
                s.chop(1);
            s = s.trimmed();
            // A byte-order mark would otherwise stick to the first line and hide its "[" or "#".
            // The second trim drops blanks that stood behind the mark.
            if (i == 0 && s.startsWith(QChar(0xFEFF)))
                s = s.mid(1).trimmed();
            // Comments take a whole line. A "#" or ";" further along stays part of the value.
            if (s.isEmpty() || s.startsWith(QLatin1Char('#')) || s.startsWith(QLatin1Char(';')))
                continue;
            if (s.startsWith(QLatin1Char('['))) {
                if (!s.endsWith(QLatin1Char(']')))
                    fail(QStringLiteral("a section name needs a closing \"]\""));
                section = s.mid(1, s.size() - 2).trimmed().toLower();
                static const QStringList sections{"report", "page",   "group",
                                                  "totals", "column", "note"};
                if (!sections.contains(section))
                    fail(QStringLiteral("unknown section \"%1\"").arg(s));
                // Each [Column] or [Note] heading opens a new entry, in the order of the file, so
                // these two may repeat. The other sections fill single fields of the definition
                // and may appear once.
                if (section == QLatin1String("column") || section == QLatin1String("note")) {
                    ReportColumn c;
                    // Kept so that the checks after the loop can still point at this section.
                    c.line = line_;
                    (section == QLatin1String("note") ? d.notes : d.columns).append(c);
                } else if (seen.contains(section)) {
                    fail(QStringLiteral("the section \"%1\" appears twice").arg(s));
                }
                if (section == QLatin1String("group"))
                    d.groupLine = line_;
                seen.append(section);
                continue;
            }
            // Only the first "=" splits the line, so a formula may hold more of them: "Formula = A
            // = B" gives the key "formula" and the value "A = B".
            const qsizetype eq = s.indexOf(QLatin1Char('='));
            if (eq < 0)
                fail(QStringLiteral("\"Key = Value\" or a [Section] was expected"));
            const QString key = s.left(eq).trimmed().toLower();
            const QString value = s.mid(eq + 1).trimmed();
            // An empty section can only mean that no heading has come yet, since "[]" is refused
            // above as unknown.
            if (section.isEmpty())
                fail(QStringLiteral("\"%1\" comes before the first [Section]")
                         .arg(s.left(eq).trimmed()));
            // Only the key's presence is noted: "Title =" with nothing after it satisfies the
            // check at the end.
            if (section == QLatin1String("report") && key == QLatin1String("title"))
                titled = true;
            // The lower-case key is for matching, the spelling from the file for messages.
            apply(d, section, key, s.left(eq).trimmed(), value);
        }
        // A missing title has no line of its own, so the message names the last line.
        line_ = lines.size();
        if (!titled)
            fail(QStringLiteral("the [Report] section needs a Title"));
        // Checked only now because Kind may stand below the sections it rules out. The early
        // return skips the column and group checks, which concern reports of calls; the columns
        // come from serviceLevelColumns instead, and Detail is on whatever the file said.
        if (d.serviceLevels) {
            // Its rows are tallies, not calls: no call columns, groups or notes.
            if (!d.columns.isEmpty() || !d.notes.isEmpty() || seen.contains(QLatin1String("group")))
                fail(
                    QStringLiteral("a report of Kind = Service Levels takes no [Column], [Note] "
                                   "or [Group]"));
            d.detail = true;
            d.columns = serviceLevelColumns();
            return d;
        }
        if (d.detail && d.columns.isEmpty())
            fail(QStringLiteral("a report with Detail = Yes needs at least one [Column]"));
        for (const auto* list : {&d.columns, &d.notes})
            for (const ReportColumn& c : *list) {
                // Moves the error position back from the end of the text to the entry being
                // checked.
                line_ = c.line;
                const char* name = list == &d.notes ? "[Note]" : "[Column]";
                // The two sides are equal when both are missing or both are given, and either case
                // is a mistake.
                if (c.field.isEmpty() == c.formula.isEmpty())
                    fail(QStringLiteral("the %1 needs a Field or a Formula (one of them)")
                             .arg(QLatin1String(name)));
            }
        if (seen.contains(QLatin1String("group")) && d.groupField.isEmpty()) {
            line_ = d.groupLine;
            fail(QStringLiteral("the [Group] needs a Field"));
        }
        // Without a Name the group goes by its field.
        if (d.groupName.isEmpty())
            d.groupName = d.groupField;
        return d;
    }

private:
    // Stores one key of the current section. A key given twice overwrites the earlier value.
    void apply(ReportDefinition& d, const QString& section, const QString& key,
               const QString& keyText, const QString& value) {
        // Does not return, as fail throws; a misspelt key stops the reading instead of being
        // passed over.
        auto unknown = [&] {
            fail(QStringLiteral("unknown key \"%1\" in [%2]").arg(keyText, section));
        };
        if (section == QLatin1String("report")) {
            if (key == QLatin1String("title"))
                d.title = value;
            else if (key == QLatin1String("subtitle"))
                d.subtitle = lineTemplate(value);
            else if (key == QLatin1String("table")) {
                if (value.compare(QLatin1String("Helvara"), Qt::CaseInsensitive) != 0)
                    fail(QStringLiteral("reports read the call table \"Helvara\", not \"%1\"")
                             .arg(value));
                d.table = QStringLiteral("Helvara");
            } else if (key == QLatin1String("paper"))
                d.letter = choice(value, {"A4", "Letter"}, keyText) == 1;
            else if (key == QLatin1String("orientation"))
                d.landscape = choice(value, {"Portrait", "Landscape"}, keyText) == 1;
            else if (key == QLatin1String("margin"))
                d.marginMm = number(value, keyText, 0, 50);
            else if (key == QLatin1String("fontsize"))
                d.fontSize = number(value, keyText, 5, 24);
            else if (key == QLatin1String("detail"))
                d.detail = yesNo(value, keyText);
            else if (key == QLatin1String("sortby"))
                d.sort = sortKeys(value);
            else if (key == QLatin1String("kind"))
                d.serviceLevels = choice(value, {"Calls", "Service Levels"}, keyText) == 1;
            else
                unknown();
        } else if (section == QLatin1String("page")) {
            if (key == QLatin1String("header"))
                d.pageHeader = lineTemplate(value);
            else if (key == QLatin1String("footer"))
                d.pageFooter = lineTemplate(value);
            else
                unknown();
        } else if (section == QLatin1String("totals")) {
            if (key == QLatin1String("grandtotal"))
                d.grandTotal = lineTemplate(value);
            else
                unknown();
        } else if (section == QLatin1String("group")) {
            if (key == QLatin1String("field"))
                d.groupField = fieldName(value, keyText);
            else if (key == QLatin1String("format"))
                d.groupFormat = format(value);
            else if (key == QLatin1String("name"))
                d.groupName = value;
            else if (key == QLatin1String("header"))
                d.groupHeader = lineTemplate(value);
            else if (key == QLatin1String("footer"))
                d.groupFooter = lineTemplate(value);
            else if (key == QLatin1String("heading"))
                d.groupHeading = lineTemplate(value);
            else if (key == QLatin1String("truetext"))
                d.trueText = value;
            else if (key == QLatin1String("falsetext"))
                d.falseText = value;
            else
                unknown();
        } else {
            // last() is valid here: read has refused other section names, so this is a column or a
            // note, and its heading has already appended the entry.
            ReportColumn& c = section == QLatin1String("note") ? d.notes.last() : d.columns.last();
            if (key == QLatin1String("field"))
                c.field = fieldName(value, keyText);
            else if (key == QLatin1String("formula")) {
                // fieldName refuses an empty Field in the same way, so in the final check of read
                // an empty field or formula means that the key was not given.
                if (value.isEmpty())
                    fail(QStringLiteral("%1 needs a formula").arg(keyText));
                c.formula = value;
                c.line = line_;  // a mistake in the formula points here
            } else if (key == QLatin1String("heading"))
                c.heading = value;
            else if (key == QLatin1String("width") && section == QLatin1String("column"))
                c.widthMm = number(value, keyText, 1, 400);
            else if (key == QLatin1String("format"))
                c.format = format(value);
            else if (key == QLatin1String("align") && section == QLatin1String("column")) {
                // In the same order as the options below, since choice returns an index into them.
                const Qt::Alignment a[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
                c.align = a[choice(value, {"Left", "Center", "Right"}, keyText)];
            } else if (key == QLatin1String("truetext"))
                c.trueText = value;
            else if (key == QLatin1String("falsetext"))
                c.falseText = value;
            else
                unknown();
        }
    }

    // Returns the place of the value among the options, ignoring case. Callers rely on that order:
    // with {"A4", "Letter"}, "letter" gives 1 and so sets d.letter.
    int choice(const QString& value, const QStringList& options, const QString& key) const {
        for (int i = 0; i < options.size(); ++i)
            if (value.compare(options[i], Qt::CaseInsensitive) == 0)
                return i;
        fail(QStringLiteral("%1 is \"%2\"; it may be %3")
                 .arg(key, value, options.join(QLatin1String(" or "))));
    }

    bool yesNo(const QString& value, const QString& key) const {
        // The odd places mean yes: "True" is at 3, and 3 % 2 is 1, while "False" at 2 gives 0. New
        // words have to be added in pairs, the no first.
        return choice(value, {"No", "Yes", "False", "True"}, key) % 2 == 1;
    }

    double number(const QString& value, const QString& key, double low, double high) const {
        bool ok = false;
        const double n = value.toDouble(&ok);
        if (!ok || n < low || n > high)
            fail(QStringLiteral("%1 needs a number from %2 to %3").arg(key).arg(low).arg(high));
        return n;
    }

    QString fieldName(const QString& value, const QString& key) const {
        // Tests only the form: a letter, then letters, digits, blanks, "_" or "-". Whether the
        // table has such a column is not checked here.
        static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9_ -]*$"));
        if (!name.match(value).hasMatch())
            fail(QStringLiteral("%1 needs a column name of the call table").arg(key));
        return value;
    }

    FieldFormat format(const QString& value) const {
        // The place in this list is cast to FieldFormat, so the names must keep the order of its
        // enumerators.
        static const QStringList names{"Text",       "Date",   "Time",  "DateTime",
                                       "CallNumber", "Number", "YesNo", "Priority"};
        for (int i = 0; i < names.size(); ++i)
            if (value.compare(names[i], Qt::CaseInsensitive) == 0)
                return FieldFormat(i);
        fail(QStringLiteral("unknown Format \"%1\"; it may be %2")
                 .arg(value, names.join(QLatin1String(", "))));
    }

    // "Call Date Descending, Priority" gives two keys, "Call Date" downwards and then "Priority".
    // The order of the list is kept, and an empty value gives no keys.
    QList<SortKey> sortKeys(const QString& value) const {
        QList<SortKey> keys;
        for (const QString& item : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            QStringList words = item.simplified().split(QLatin1Char(' '));
            SortKey k;
            k.line = line_;
            const QString last = words.last();
            // A direction needs a field before it, so a single word "Descending" is taken as a
            // field name.
            if (words.size() > 1 &&
                (last.compare(QLatin1String("Descending"), Qt::CaseInsensitive) == 0 ||
                 last.compare(QLatin1String("Ascending"), Qt::CaseInsensitive) == 0)) {
                k.descending = last.compare(QLatin1String("Descending"), Qt::CaseInsensitive) == 0;
                words.removeLast();
            }
            k.field = fieldName(words.join(QLatin1Char(' ')), QStringLiteral("SortBy"));
            keys.append(k);
        }
        return keys;
    }

    // Checks the placeholders and returns the line unchanged, so a misspelt one shows up with its
    // line number while the file is read.
    QString lineTemplate(const QString& value) const {
        // Finds pairs with no brace inside; a single "{" is left as plain text. Blanks count as
        // part of the name, so "{Page}" is known and "{ Page }" is not.
        static const QRegularExpression braces(QStringLiteral(R"(\{([^{}]*)\})"));
        for (auto it = braces.globalMatch(value); it.hasNext();) {
            const QString name = it.next().captured(1);
            bool known = false;
            for (const QString& p : placeholders)
                known = known || name.compare(p, Qt::CaseInsensitive) == 0;
            if (!known)
                fail(QStringLiteral("unknown placeholder {%1}; it may be {%2}")
                         .arg(name, placeholders.join(QLatin1String("}, {"))));
        }
        return value;
    }

    QString fileName_;
    int line_ = 0;
};

}  // namespace

// A new Reader for each call, so no line number or other state carries over from one text to the
// next.
ReportDefinition parseReportDefinition(const QString& text, const QString& fileName) {
    return Reader(fileName).read(text);
}

ReportDefinition readReportFile(const QString& path) {
    // The definition and the parser's messages carry the bare file name; the errors thrown below
    // show the full path.
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    // isFile is false for a folder too, which is therefore reported as not found.
    if (!QFileInfo(path).isFile())
        throw Error(err::FileNotFoundOs,
                    QStringLiteral("The report file \"%1\" was not found.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(BadReportFile, QStringLiteral("The report file \"%1\" cannot be read: %2.")
                                       .arg(path, file.errorString()));
    const QByteArray bytes = file.read(4 * 1024 * 1024);
    return parseReportDefinition(QString::fromUtf8(bytes), name);
}

// Always returns three parts, so callers can index them without checking: "A|B" gives "A", "B" and
// an empty one, and of "A|B|C|D" the fourth is dropped.
QStringList templateParts(const QString& line) {
    QStringList parts = line.split(QLatin1Char('|'));
    while (parts.size() < 3)
        parts.append(QString());
    return parts.mid(0, 3);
}

}  // namespace hv::reports
