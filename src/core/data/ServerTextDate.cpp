/*
 * Turns a locale's month names, numeric date order and am/pm markers into the text of five
 * PostgreSQL functions; running the statements is left to the caller. On the server, textdate()
 * splits its input into words and tries them as a time through hv_textdate_time() and a date
 * through hv_textdate_day(). The latter finds months with hv_textdate_month() and builds the date
 * with hv_textdate_make(). Words are folded there by hvfold(), which must exist on the server and
 * agree with foldCase() here.
 */
#include "ServerTextDate.h"

#include <QStringList>

#include "NoCaseFunctions.h"

namespace hv::detail {

namespace {

// hv_textdate_month() strips trailing periods from the typed word too, so "Sept." and "Sept" meet
// the same entry.
QString stripPeriod(QString s) {
    while (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

// Doubles each apostrophe, so a'b becomes 'a''b'. One doubling is enough inside the function
// bodies, because their $hv$ quoting takes the text verbatim.
QString literal(const QString& s) {
    return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Names and their months as two parallel SQL arrays, folded as hvfold()
// folds (the parser ignores letter case).
struct Names {
    // Entry i of one list belongs to entry i of the other, so add() must append to both or to
    // neither. Duplicates may stay: the lookup takes the first equal name.
    QStringList names, months;
    void add(const QString& name, int month) {
        const QString folded = foldCase(name);
        if (folded.isEmpty())
            return;
        names << literal(folded);
        months << QString::number(month);
    }
    // The cast gives the array a type even when the list is empty, where PostgreSQL would reject a
    // bare ARRAY[].
    QString namesSql() const { return QStringLiteral("ARRAY[%1]::text[]").arg(names.join(u',')); }
    QString monthsSql() const { return QStringLiteral("ARRAY[%1]::int[]").arg(months.join(u',')); }
};

// A marker of the time part as a regular-expression alternative (letters
// only: a locale's marker of other characters is left to "AM"/"PM").
QString markAlternative(const QString& text) {
    // The marker goes unescaped into a regular expression, so "a.m." yields nothing, as its
    // periods would match any character. An empty marker must not leave a bare "|", which would
    // add an empty alternative.
    for (const QChar c : text)
        if (!c.isLetter())
            return {};
    return text.isEmpty() ? QString() : u'|' + foldCase(text);
}

}  // namespace

QStringList serverTextDateSql(const QLocale& locale) {
    // Exact names first (locale, then C), then an unambiguous start of the
    // long names, as the screens' parser reads them.
    Names exact, full;
    // The given locale goes first because the exact lookup stops at its first match, so its names
    // win over English ones.
    for (const QLocale& l : {locale, QLocale::c()})
        for (int m = 1; m <= 12; ++m) {
            exact.add(stripPeriod(l.monthName(m, QLocale::LongFormat)), m);
            exact.add(stripPeriod(l.monthName(m, QLocale::ShortFormat)), m);
            // Some languages inflect a month's name inside a date, so the form used on its own is
            // taken as well.
            exact.add(stripPeriod(l.standaloneMonthName(m, QLocale::LongFormat)), m);
            exact.add(stripPeriod(l.standaloneMonthName(m, QLocale::ShortFormat)), m);
        }
    for (const QLocale& l : {locale, QLocale::c()})
        for (int m = 1; m <= 12; ++m) {
            // These are compared by their beginnings, with at least three letters typed. "Septem"
            // finds September, but in French "jui" begins both juin and juillet and gives 0.
            full.add(l.monthName(m, QLocale::LongFormat), m);
            full.add(l.standaloneMonthName(m, QLocale::LongFormat), m);
        }
    // The first position of each letter decides, -1 meaning absent: "dd/MM/yyyy" has d at 0 and M
    // at 3, giving DMY, and "yyyy-MM-dd" gives YMD. Everything else falls to MDY. So 3/5/2024 is 3
    // May under DMY and March 5 under MDY, while a first number of three or more digits is read as
    // the year under any order.
    const QString f = locale.dateFormat(QLocale::ShortFormat);
    const auto d = f.indexOf(u'd'), mo = f.indexOf(u'M'), y = f.indexOf(u'y');
    const QString order = (y >= 0 && (d < 0 || y < d) && (mo < 0 || y < mo)) ? QStringLiteral("YMD")
                          : (d >= 0 && mo >= 0 && d < mo)                    ? QStringLiteral("DMY")
                                                          : QStringLiteral("MDY");
    // Compared on its own in hv_textdate_time(), since a locale's afternoon marker need not begin
    // with "p". With a marker, 12 counts as 0 before the afternoon adds 12, so 12 am is 00:00 and
    // 12 pm is 12:00; an hour above 12 gives Null.
    const QString pm = foldCase(locale.pmText());
    const QString marks = QStringLiteral("am|pm|a|p") + markAlternative(locale.amText()) +
                          markAlternative(locale.pmText());

    // Helpers stand before the functions that call them. In hv_textdate_make() a year of one or
    // two digits turns at 30: 29 is 2029 and 30 is 1930, while 099 gives Null. The day is checked
    // against the month's real length first, because make_date() would raise an error for 30
    // February instead of giving Null.
    QStringList sql;
    // A day of year, month and day texts; Null when it is none.
    sql << QStringLiteral(
        "CREATE OR REPLACE FUNCTION hv_textdate_make(yt text, m int, dt text) RETURNS date "
        "LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $hv$ DECLARE y int; dd int; BEGIN "
        "IF yt IS NULL OR dt IS NULL OR m IS NULL OR yt !~ '^[0-9]{1,4}$' OR dt !~ '^[0-9]{1,2}$' "
        "OR m < 1 OR m > 12 THEN RETURN NULL; END IF; "
        "y := yt::int; IF length(yt) <= 2 THEN y := CASE WHEN y < 30 THEN 2000 + y ELSE 1900 + y "
        "END; ELSIF y < 100 THEN RETURN NULL; END IF; dd := dt::int; "
        "IF dd < 1 OR dd > extract(day FROM make_date(y, m, 1) + interval '1 month - 1 day') THEN "
        "RETURN NULL; END IF; RETURN make_date(y, m, dd); END $hv$");
    // The month a word names, 0 when none.
    sql << QStringLiteral(
               "CREATE OR REPLACE FUNCTION hv_textdate_month(w text) RETURNS int LANGUAGE plpgsql "
               "IMMUTABLE PARALLEL SAFE AS $hv$ DECLARE exact text[] := %1; exactm int[] := %2; "
               "full_ text[] := %3; fullm int[] := %4; found int := 0; BEGIN "
               "w := hvfold(regexp_replace(w, '\\.+$', '')); IF w IS NULL OR w = '' THEN RETURN 0; "
               "END IF; FOR i IN 1 .. array_length(exact, 1) LOOP IF exact[i] = w THEN RETURN "
               "exactm[i]; END IF; END LOOP; IF length(w) < 3 THEN RETURN 0; END IF; "
               "FOR i IN 1 .. array_length(full_, 1) LOOP IF left(full_[i], length(w)) = w THEN "
               "IF found <> 0 AND found <> fullm[i] THEN RETURN 0; END IF; found := fullm[i]; "
               "END IF; END LOOP; RETURN found; END $hv$")
               .arg(exact.namesSql(), exact.monthsSql(), full.namesSql(), full.monthsSql());
    // A date alone: numbers in the locale's order, else month names.
    sql << QStringLiteral(
               "CREATE OR REPLACE FUNCTION hv_textdate_day(t text) RETURNS date LANGUAGE plpgsql "
               "IMMUTABLE PARALLEL SAFE AS $hv$ DECLARE m text[]; p text[]; BEGIN "
               "m := regexp_match(t, '^([0-9]{1,4})([/.-])([0-9]{1,2})\\2([0-9]{1,4})\\.?$'); "
               "IF m IS NOT NULL THEN "
               "IF length(m[1]) >= 3 OR '%1' = 'YMD' THEN RETURN hv_textdate_make(m[1], "
               "m[3]::int, m[4]); ELSIF '%1' = 'DMY' THEN RETURN hv_textdate_make(m[4], m[3]::int, "
               "m[1]); END IF; RETURN hv_textdate_make(m[4], m[1]::int, m[3]); END IF; "
               "p := array_remove(regexp_split_to_array(t, '[ \\t\\n\\v\\f\\r,/-]+'), ''); "
               "IF coalesce(array_length(p, 1), 0) <> 3 THEN RETURN NULL; END IF; "
               "FOR i IN 1 .. 3 LOOP IF p[i] ~ '^[0-9]+\\.*$' THEN p[i] := "
               "regexp_replace(p[i], '\\.+$', ''); END IF; END LOOP; "
               "IF p[1] !~ '^[0-9]+$' AND p[2] ~ '^[0-9]+$' AND p[3] ~ '^[0-9]+$' THEN "
               "RETURN hv_textdate_make(p[3], hv_textdate_month(p[1]), p[2]); END IF; "
               "IF p[1] ~ '^[0-9]+$' AND p[2] !~ '^[0-9]+$' AND p[3] ~ '^[0-9]+$' THEN "
               "IF length(p[1]) >= 3 THEN RETURN hv_textdate_make(p[1], hv_textdate_month(p[2]), "
               "p[3]); END IF; RETURN hv_textdate_make(p[3], hv_textdate_month(p[2]), p[1]); "
               "END IF; RETURN NULL; END $hv$")
               .arg(order);
    // A time of day alone.
    sql << QStringLiteral(
               "CREATE OR REPLACE FUNCTION hv_textdate_time(t text) RETURNS time LANGUAGE plpgsql "
               "IMMUTABLE PARALLEL SAFE AS $hv$ DECLARE m text[]; h int; mi int; s int; "
               "mark text; BEGIN m := regexp_match(hvfold(t), "
               "'^([0-9]{1,2})(?::([0-9]{1,2})(?::([0-9]{1,2}))?)?[ \\t\\n\\v\\f\\r]*(%1)?$'); "
               "IF m IS NULL THEN RETURN NULL; END IF; mark := m[4]; "
               "IF coalesce(m[2], '') = '' AND coalesce(mark, '') = '' THEN RETURN NULL; END IF; "
               "h := m[1]::int; mi := coalesce(nullif(m[2], '')::int, 0); "
               "s := coalesce(nullif(m[3], '')::int, 0); IF mi > 59 OR s > 59 THEN RETURN NULL; "
               "END IF; IF coalesce(mark, '') <> '' THEN IF h > 12 THEN RETURN NULL; END IF; "
               "IF h = 12 THEN h := 0; END IF; IF mark = %2 OR left(mark, 1) = 'p' THEN "
               "h := h + 12; END IF; ELSIF h > 23 THEN RETURN NULL; END IF; "
               "RETURN make_time(h, mi, s); END $hv$")
               .arg(marks, literal(pm));
    // The whole text: the time is the last (or the first) one to three
    // words, the rest the date; the first reading found decides.
    sql << QStringLiteral(
        "CREATE OR REPLACE FUNCTION textdate(text) RETURNS text LANGUAGE plpgsql IMMUTABLE "
        "STRICT PARALLEL SAFE AS $hv$ DECLARE p text[]; n int; tp text; dp text; d date; "
        "tm time; tf boolean; BEGIN p := array_remove(regexp_split_to_array($1, '[ "
        "\\t\\n\\v\\f\\r]+'), ''); "
        "n := coalesce(array_length(p, 1), 0); IF n = 0 OR n > 6 THEN RETURN NULL; END IF; "
        "FOR k IN 0 .. least(3, n) LOOP FOREACH tf IN ARRAY ARRAY[false, true] LOOP "
        "CONTINUE WHEN tf AND (k = 0 OR k = n); "
        "IF tf THEN tp := array_to_string(p[1:k], ' '); dp := array_to_string(p[k + 1:n], ' '); "
        "ELSE tp := array_to_string(p[n - k + 1:n], ' '); dp := array_to_string(p[1:n - k], ' '); "
        "END IF; tm := NULL; d := NULL; "
        "IF k > 0 THEN tm := hv_textdate_time(tp); CONTINUE WHEN tm IS NULL; END IF; "
        "IF dp <> '' THEN d := hv_textdate_day(dp); CONTINUE WHEN d IS NULL; END IF; "
        "IF d IS NULL THEN RETURN NULL; END IF; "
        "RETURN to_char(d + coalesce(tm, time '00:00'), 'YYYY-MM-DD HH24:MI:SS'); "
        "END LOOP; END LOOP; RETURN NULL; END $hv$");
    // textdate() tries the whole text as a date, then splits off one to three words as the time,
    // at the end before the start. "3 May 2024 2:30 pm" fails with none and with one word split
    // off; with two, "2:30 pm" is 14:30 and the rest a date, giving 2024-05-03 14:30:00. A lone
    // number is no time without minutes or a marker, and a time without a date gives Null.
    return sql;
}

}  // namespace hv::detail
