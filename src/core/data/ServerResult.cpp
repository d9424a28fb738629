/*
 * Runs statements straight through libpq and turns the answers into Qt values. Bound rewrites the
 * ? marks and puts the values into libpq's arrays, execDirect or execInSavepoint sends them, and
 * the PGresult that comes back is owned by a ServerResult, which frees it. bindsDirectly must hold
 * for the values first, since Bound has forms only for the types listed there. Answers are asked
 * for in text format, and value() parses that text by the column's type number.
 */
#include "ServerResult.h"

#include <libpq-fe.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>
#include <limits>
#include <vector>

namespace hv::detail {

namespace {

// The server's type numbers (pg_type.oid) the driver tells apart; every
// other type (oid itself among them) it reads as text.
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kRegproc = 24,
    kXid = 28,
    kCid = 29,
    kFloat4 = 700,
    kFloat8 = 701,
    kAbstime = 702,
    kReltime = 703,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kTimeTz = 1266,
    kNumeric = 1700,
    kVoid = 2278,  // the driver's "oid", which it reads as a number
};

QMetaType::Type typeOf(Oid oid) {
    switch (oid) {
        case kBool:
            return QMetaType::Bool;
        case kInt8:
            return QMetaType::LongLong;
        case kInt2:
        case kInt4:
        case kVoid:
        case kRegproc:
        case kXid:
        case kCid:
            return QMetaType::Int;
        case kNumeric:
        case kFloat4:
        case kFloat8:
            return QMetaType::Double;
        case kAbstime:
        case kReltime:
        case kDate:
            return QMetaType::QDate;
        case kTime:
        case kTimeTz:
            return QMetaType::QTime;
        case kTimestamp:
        case kTimestampTz:
            return QMetaType::QDateTime;
        case kBytea:
            return QMetaType::QByteArray;
        default:
            return QMetaType::QString;
    }
}

// "$1", "$2", ... for the "?" marks outside quotes, as the driver numbers
// them when it prepares.
QByteArray numbered(const QString& sql) {
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    QChar quote;
    for (const QChar c : sql) {
        // Inside quotes a ? is plain text: a = ? AND b = '?' becomes a = $1 AND b = '?'. A doubled
        // quote closes and reopens at once, so the state is right after it.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            out += u'$';
            out += QString::number(++n);
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}

// Null as the driver's binding sees it: no value, or a null text or bytes.
bool boundNull(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return true;
    // In Qt 6 a QVariant holding a null QString or QByteArray is not itself null, so the held
    // value is asked. An empty text that is not null goes on as ''.
    if (v.typeId() == QMetaType::QString)
        return v.toString().isNull();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray().isNull();
    return false;
}

}  // namespace

ServerResult::~ServerResult() {
    if (r_)
        PQclear(r_);
}

ServerResult& ServerResult::operator=(ServerResult&& o) noexcept {
    if (this != &o) {
        if (r_)
            PQclear(r_);
        r_ = o.r_;
        o.r_ = nullptr;
    }
    return *this;
}

// A null result counts as failed, and so does a statement the server skipped in a pipeline: it has
// a result, but with a status not listed here.
bool ServerResult::ok() const {
    const ExecStatusType s = PQresultStatus(r_);
    return r_ && (s == PGRES_TUPLES_OK || s == PGRES_COMMAND_OK || s == PGRES_EMPTY_QUERY);
}

bool ServerResult::isSelect() const {
    return r_ && PQresultStatus(r_) == PGRES_TUPLES_OK;
}

int ServerResult::rows() const {
    return r_ ? PQntuples(r_) : 0;
}

int ServerResult::columns() const {
    return r_ ? PQnfields(r_) : 0;
}

QString ServerResult::name(int column) const {
    return QString::fromUtf8(PQfname(r_, column));
}

QMetaType ServerResult::type(int column) const {
    return QMetaType(typeOf(PQftype(r_, column)));
}

bool ServerResult::isNull(int row, int column) const {
    return PQgetisnull(r_, row, column) != 0;
}

// A view into the PGresult, valid only while this object holds it. It shows the server's text
// form, so a bytea column is still escaped here, unlike in value().
QByteArrayView ServerResult::bytes(int row, int column) const {
    return QByteArrayView(PQgetvalue(r_, row, column), PQgetlength(r_, row, column));
}

QVariant ServerResult::value(int row, int column) const {
    const Oid oid = PQftype(r_, column);
    const QMetaType::Type type = typeOf(oid);
    if (PQgetisnull(r_, row, column))
        return QVariant(QMetaType(type), nullptr);
    const char* val = PQgetvalue(r_, row, column);
    const int len = PQgetlength(r_, row, column);
    switch (type) {
        case QMetaType::Bool:
            return QVariant(val[0] == 't');
        case QMetaType::QString:
            return QString::fromUtf8(val, len);
        case QMetaType::LongLong: {
            const QByteArray text = QByteArray::fromRawData(val, len);
            // The sign chooses the type: 42 comes back as ULongLong and -42 as LongLong, so code
            // that tests typeId must expect both.
            return val[0] == '-' ? QVariant(text.toLongLong()) : QVariant(text.toULongLong());
        }
        case QMetaType::Int:
            return QVariant(atoi(val));
        case QMetaType::Double: {
            bool ok = false;
            double d = QByteArray::fromRawData(val, len).toDouble(&ok);
            if (!ok) {
                if (qstricmp(val, "NaN") == 0)
                    d = std::numeric_limits<double>::quiet_NaN();
                else if (qstricmp(val, "Infinity") == 0)
                    d = std::numeric_limits<double>::infinity();
                else if (qstricmp(val, "-Infinity") == 0)
                    d = -std::numeric_limits<double>::infinity();
                else
                    return QVariant();
            }
            return QVariant(d);
        }
        case QMetaType::QDate:
            return QVariant(QDate::fromString(QString::fromLatin1(val, len), Qt::ISODate));
        case QMetaType::QTime:
            return QVariant(QTime::fromString(QString::fromLatin1(val, len), Qt::ISODate));
        case QMetaType::QDateTime: {
            // The driver's session runs in UTC; a time without its zone is one.
            const QString text = QString::fromLatin1(val, len);
            // The first 11 characters are the date and its separator, skipped because the date's
            // hyphens would pass for a zone's sign. In 2024-05-01 12:30:00+02 the rest is
            // 12:30:00+02, which has a zone; without the +02 a Z is added.
            const QString time = text.mid(11);
            if (time.contains(u'-') || time.contains(u'+') || time.endsWith(u'Z'))
                return QVariant(QDateTime::fromString(text, Qt::ISODate));
            return QVariant(QDateTime::fromString(text + u'Z', Qt::ISODate));
        }
        case QMetaType::QByteArray: {
            size_t size = 0;
            unsigned char* bytes =
                PQunescapeBytea(reinterpret_cast<const unsigned char*>(val), &size);
            QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(size));
            PQfreemem(bytes);
            return QVariant(out);
        }
        default:
            return QVariant();
    }
}

// PQcmdTuples gives the number as text, 3 for INSERT 0 3, and an empty text for commands that
// count no rows, which toInt turns into 0.
int ServerResult::rowsAffected() const {
    return r_ ? QByteArray(PQcmdTuples(r_)).toInt() : 0;
}

QString ServerResult::state() const {
    const char* s = r_ ? PQresultErrorField(r_, PG_DIAG_SQLSTATE) : nullptr;
    return s ? QString::fromLatin1(s) : QString();
}

// Without a result, or with one that has no text, the connection's own message is used, as when
// the link broke before an answer came. The SQLSTATE goes at the end in brackets, such as (23505).
QString ServerResult::message(PGconn* conn) const {
    const char* text = r_ ? PQresultErrorMessage(r_) : PQerrorMessage(conn);
    QString out = QString::fromUtf8(text && *text ? text : PQerrorMessage(conn));
    const QString code = state();
    if (!code.isEmpty())
        out += QStringLiteral("(%1)").arg(code);
    return out;
}

// Nulls of every type pass, as they are sent without a value. A type added here needs its form in
// Bound, whose default branch writes Latin-1 and would lose other characters.
bool bindsDirectly(const QVariantList& params) {
    for (const QVariant& p : params) {
        if (boundNull(p))
            continue;
        switch (p.typeId()) {
            case QMetaType::QString:
            case QMetaType::QByteArray:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Double:
            case QMetaType::Float:
            case QMetaType::Bool:
                break;
            default:
                return false;
        }
    }
    return true;
}

namespace {

// A statement's text with "$n" marks and its values in libpq's form.
struct Bound {
    QByteArray text;
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    std::vector<Oid> types;  // 0: the server infers it, as for PREPARE

    Bound(const QString& sql, const QVariantList& params) {
        const auto count = std::size_t(params.size());
        // Sized once before the loop: values holds pointers into these texts, which must not
        // change until libpq has sent them.
        texts.resize(count);
        values.assign(count, nullptr);
        lengths.assign(count, 0);
        formats.assign(count, 0);
        types.assign(count, 0);
        for (std::size_t i = 0; i < count; ++i) {
            const QVariant& p = params[qsizetype(i)];
            // The pointer stays null, which libpq sends as SQL NULL; an empty text gets a pointer
            // to a zero byte and so stays distinct.
            if (boundNull(p))
                continue;
            QByteArray& t = texts[i];
            switch (p.typeId()) {
                case QMetaType::QByteArray:
                    // Bytes as they are, never escaped into text.
                    t = p.toByteArray();
                    // 1 marks the value as binary, where lengths[i] counts; for a text value libpq
                    // ignores the length and reads up to the closing zero byte.
                    formats[i] = 1;
                    types[i] = kBytea;
                    break;
                case QMetaType::Bool:
                    t = p.toBool() ? "true" : "false";
                    break;
                case QMetaType::Double:
                case QMetaType::Float: {
                    // NaN and the infinities need the server's spelling; other numbers go as the
                    // shortest text that reads back as the same double, 0.1 as 0.1.
                    const double d = p.toDouble();
                    if (std::isnan(d))
                        t = "NaN";
                    else if (std::isinf(d))
                        t = d > 0 ? "Infinity" : "-Infinity";
                    else
                        t = QString::number(d, 'g', QLocale::FloatingPointShortest).toLatin1();
                    break;
                }
                case QMetaType::QString:
                    t = p.toString().toUtf8();
                    break;
                default:
                    t = p.toString().toLatin1();  // whole numbers
                    break;
            }
            values[i] = t.constData();
            lengths[i] = int(t.size());
        }
        text = count > 0 ? numbered(sql) : sql.toUtf8();
    }
    int count() const { return int(values.size()); }
};

// Takes one statement's answer out of the pipeline and reads on to the null behind it; otherwise
// the next call would get that null in place of the next statement's answer.
ServerResult nextResult(PGconn* conn) {
    ServerResult r(PQgetResult(conn));
    // The empty answer that ends each statement's results in a pipeline.
    if (!r.isNull())
        while (PGresult* rest = PQgetResult(conn))
            PQclear(rest);
    return r;
}

}  // namespace

ServerResult execDirect(PGconn* conn, const QString& sql, const QVariantList& params) {
    const Bound b(sql, params);
    return ServerResult(PQexecParams(conn, b.text.constData(), b.count(), b.types.data(),
                                     b.values.data(), b.lengths.data(), b.formats.data(), 0));
}

// Needs an open transaction, as the server refuses a savepoint outside one. After a failure of the
// statement the savepoint still stands, so the caller can roll back to it and keep the
// transaction. mark is to be tested first: when the server refused it, statement is null on the
// one-by-one path and a skipped result on the pipeline path.
GuardedResult execInSavepoint(PGconn* conn, const QString& sql, const QVariantList& params) {
    static const QString mark = QStringLiteral("SAVEPOINT hv_statement");
    static const QString release = QStringLiteral("RELEASE SAVEPOINT hv_statement");
    GuardedResult out;
    // libpq refuses pipeline mode while the connection is busy; the statements then go one by one,
    // each with its own round trip.
    if (!PQenterPipelineMode(conn)) {
        out.mark = execDirect(conn, mark, {});
        if (!out.mark.ok())
            return out;
        out.statement = execDirect(conn, sql, params);
        if (out.statement.ok())
            execDirect(conn, release, {});
        return out;
    }
    // The savepoint, the statement and the release in one round trip: after
    // a failure the server skips the rest up to the sync.
    const Bound b(sql, params);
    const bool sent = PQsendQueryParams(conn, "SAVEPOINT hv_statement", 0, nullptr, nullptr,
                                        nullptr, nullptr, 0) &&
                      PQsendQueryParams(conn, b.text.constData(), b.count(), b.types.data(),
                                        b.values.data(), b.lengths.data(), b.formats.data(), 0) &&
                      PQsendQueryParams(conn, "RELEASE SAVEPOINT hv_statement", 0, nullptr, nullptr,
                                        nullptr, nullptr, 0) &&
                      PQpipelineSync(conn);
    if (sent) {
        out.mark = nextResult(conn);
        if (!out.mark.isNull())
            out.statement = nextResult(conn);
        // Answers come in the order sent and must be taken down to the sync, for
        // PQexitPipelineMode refuses while results are unread. The sync's result has no null
        // behind it, so it is read without nextResult.
        if (!out.statement.isNull()) {
            nextResult(conn);  // the release
            ServerResult sync(PQgetResult(conn));
        }
    }
    PQexitPipelineMode(conn);
    return out;
}

}  // namespace hv::detail
