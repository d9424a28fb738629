#include "IntakeMessage.h"

// GLib's headers use Qt's "signals" keyword as a name.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <QCryptographicHash>
#include <QRegularExpression>
#include <mutex>

#include "base/Error.h"

namespace hv::mail {

namespace {

void initOnce() {
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// Frees a GLib object when it goes.
template <typename T>
struct Ref {
    T* p = nullptr;
    explicit Ref(T* object) : p(object) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() {
        if (p)
            g_object_unref(p);
    }
};

QString fromUtf8(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

// One line: control characters out, so no header text breaks a field.
QString oneLine(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        out += (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                c == QChar::ParagraphSeparator)
                   ? QLatin1Char(' ')
                   : c;
    return out.simplified();
}

// Line ends as LF, other control characters (but tabs) out.
QString plainText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            out += QLatin1Char('\n');
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\t') ||
                   c.category() != QChar::Other_Control) {
            out += c;
        }
    }
    return out.trimmed();
}

QString mediaTypeOf(GMimeObject* object) {
    GMimeContentType* type = g_mime_object_get_content_type(object);
    if (!type)
        return QStringLiteral("application/octet-stream");
    char* text = g_mime_content_type_get_mime_type(type);
    const QString result = fromUtf8(text).toLower();
    g_free(text);
    return result.isEmpty() ? QStringLiteral("application/octet-stream") : result;
}

QByteArray decodedContents(GMimePart* part) {
    GMimeDataWrapper* wrapper = g_mime_part_get_content(part);
    if (!wrapper)
        return {};
    Ref<GMimeStream> stream(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(wrapper, stream.p);
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream.p));
    return bytes ? QByteArray(reinterpret_cast<const char*>(bytes->data), qsizetype(bytes->len))
                 : QByteArray();
}

QByteArray messageBytes(GMimeMessage* message) {
    Ref<GMimeStream> stream(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(GMIME_OBJECT(message), nullptr, stream.p);
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream.p));
    return bytes ? QByteArray(reinterpret_cast<const char*>(bytes->data), qsizetype(bytes->len))
                 : QByteArray();
}

struct Walk {
    IntakeMessage* out = nullptr;
    QString plain;
    QString html;
    bool havePlain = false;
    bool haveHtml = false;
};

void visitPart(GMimeObject*, GMimeObject* object, gpointer data) {
    auto* walk = static_cast<Walk*>(data);
    if (GMIME_IS_MESSAGE_PART(object)) {
        // A forwarded message travels as a file of its own.
        GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
        if (!inner)
            return;
        const char* name = g_mime_object_get_content_disposition_parameter(object, "filename");
        walk->out->files.append({name ? fromUtf8(name) : QStringLiteral("message.eml"),
                                 QStringLiteral("message/rfc822"), messageBytes(inner)});
        return;
    }
    if (!GMIME_IS_PART(object))
        return;
    GMimePart* part = GMIME_PART(object);
    const char* fileName = g_mime_part_get_filename(part);
    const bool attached = g_mime_part_is_attachment(part) || fileName;
    if (GMIME_IS_TEXT_PART(object) && !attached) {
        GMimeContentType* type = g_mime_object_get_content_type(object);
        const bool isHtml = type && g_mime_content_type_is_type(type, "text", "html");
        bool& have = isHtml ? walk->haveHtml : walk->havePlain;
        if (have)
            return;  // the first of each kind is the message's text
        char* text = g_mime_text_part_get_text(GMIME_TEXT_PART(object));
        (isHtml ? walk->html : walk->plain) = fromUtf8(text);
        g_free(text);
        have = true;
        return;
    }
    walk->out->files.append(
        {fileName ? fromUtf8(fileName) : QString(), mediaTypeOf(object), decodedContents(part)});
}

// The text of an entity: "&amp;" "&#65;" "&#x41;"; nothing when unknown.
QString entityText(const QString& name) {
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},
        {QStringLiteral("nbsp"), QStringLiteral(" ")},
        {QStringLiteral("copy"), QStringLiteral("©")},
        {QStringLiteral("reg"), QStringLiteral("®")},
        {QStringLiteral("euro"), QStringLiteral("€")},
        {QStringLiteral("ndash"), QStringLiteral("–")},
        {QStringLiteral("mdash"), QStringLiteral("—")},
        {QStringLiteral("hellip"), QStringLiteral("…")},
    };
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint code =
            name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'))
                ? name.mid(2).toUInt(&ok, 16)
                : name.mid(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return {};
        const char32_t c = code;
        return QString::fromUcs4(&c, 1);
    }
    return named.value(name.toLower());
}

}  // namespace

// One pass, every search going forward from where the last ended: a body
// from outside (thousands of unclosed tags, comments or entities) costs its
// length, never its length squared.
QString htmlToText(const QString& html) {
    static const QStringList hidden{QStringLiteral("script"), QStringLiteral("style"),
                                    QStringLiteral("head"), QStringLiteral("title")};
    static const QStringList breaking{
        QStringLiteral("br"), QStringLiteral("p"),   QStringLiteral("div"),
        QStringLiteral("tr"), QStringLiteral("li"),  QStringLiteral("table"),
        QStringLiteral("h1"), QStringLiteral("h2"),  QStringLiteral("h3"),
        QStringLiteral("h4"), QStringLiteral("h5"),  QStringLiteral("h6"),
        QStringLiteral("hr"), QStringLiteral("pre"), QStringLiteral("blockquote")};
    const QString& source = html;
    QString out;
    out.reserve(source.size());
    bool space = false;  // white space seen and not yet written
    const auto put = [&](const QString& s) {
        if (space && !out.isEmpty() && !out.endsWith(QLatin1Char('\n')))
            out += QLatin1Char(' ');
        space = false;
        out += s;
    };
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        if (c == QLatin1Char('<')) {
            if (QStringView(source).mid(i, 4) == QLatin1String("<!--")) {
                const qsizetype end = source.indexOf(QLatin1String("-->"), i + 4);
                if (end < 0)
                    break;
                i = end + 2;
                continue;
            }
            const qsizetype end = source.indexOf(QLatin1Char('>'), i + 1);
            if (end < 0)
                break;  // an unclosed tag hides the rest, as in a browser
            qsizetype n = i + 1;
            const bool closing = n < end && source[n] == QLatin1Char('/');
            if (closing)
                ++n;
            qsizetype nameEnd = n;
            while (nameEnd < end && nameEnd - n < 12 && source[nameEnd].isLetterOrNumber())
                ++nameEnd;
            const QString name = source.mid(n, nameEnd - n).toLower();
            if (!closing && hidden.contains(name)) {
                const qsizetype close =
                    source.indexOf(QStringLiteral("</") + name, end + 1, Qt::CaseInsensitive);
                const qsizetype closeEnd = close < 0 ? -1 : source.indexOf(QLatin1Char('>'), close);
                if (closeEnd < 0)
                    break;
                i = closeEnd;
                continue;
            }
            if (breaking.contains(name)) {
                while (out.endsWith(QLatin1Char(' ')))
                    out.chop(1);
                if (!out.endsWith(QLatin1String("\n\n")))
                    out += QLatin1Char('\n');
                space = false;
            }
            i = end;
        } else if (c == QLatin1Char('&')) {
            qsizetype end = i + 1;
            while (end < source.size() && end - i <= 10 && source[end] != QLatin1Char(';'))
                ++end;
            const QString text = end < source.size() && source[end] == QLatin1Char(';')
                                     ? entityText(source.mid(i + 1, end - i - 1))
                                     : QString();
            if (text.isEmpty()) {
                put(QStringLiteral("&"));
            } else {
                put(text);
                i = end;
            }
        } else if (c.isSpace()) {
            space = true;
        } else {
            put(QString(c));
        }
    }
    return plainText(out);
}

std::optional<qint64> calledNumberInSubject(const QString& subject) {
    static const QRegularExpression call(QStringLiteral("(?<![\\w])Call (\\d{5,9})(?!\\d)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = call.match(subject);
    if (!m.hasMatch())
        return std::nullopt;
    const qint64 number = m.captured(1).toLongLong();
    return number > 0 ? std::optional<qint64>(number) : std::nullopt;
}

IntakeMessage parseIntakeMessage(const QByteArray& raw) {
    initOnce();
    Ref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(raw.constData(), size_t(raw.size())));
    Ref<GMimeParser> parser(g_mime_parser_new_with_stream(stream.p));
    Ref<GMimeMessage> message(g_mime_parser_construct_message(parser.p, nullptr));
    const auto refuse = [] {
        throw Error(kUnreadableMessage, QStringLiteral("The message cannot be read as a mail."));
    };
    if (!message.p)
        refuse();
    GMimeObject* object = GMIME_OBJECT(message.p);
    if (!g_mime_object_get_header(object, "From") && !g_mime_object_get_header(object, "Subject"))
        refuse();

    IntakeMessage m;
    QString id = oneLine(fromUtf8(g_mime_message_get_message_id(message.p)));
    if (id.isEmpty())
        id = QStringLiteral("sha256:") +
             QString::fromLatin1(QCryptographicHash::hash(raw, QCryptographicHash::Sha256).toHex());
    m.messageId = id;

    if (InternetAddressList* from = g_mime_message_get_from(message.p)) {
        for (int i = 0; i < internet_address_list_length(from); ++i) {
            InternetAddress* address = internet_address_list_get_address(from, i);
            if (!INTERNET_ADDRESS_IS_MAILBOX(address))
                continue;
            m.senderName = oneLine(fromUtf8(internet_address_get_name(address)));
            m.senderAddress = oneLine(
                fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address))));
            break;
        }
    }
    m.subject = oneLine(fromUtf8(g_mime_message_get_subject(message.p)));
    if (GDateTime* date = g_mime_message_get_date(message.p))
        m.date = QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(date));

    Walk walk;
    walk.out = &m;
    g_mime_message_foreach(message.p, visitPart, &walk);
    m.text = walk.havePlain  ? plainText(walk.plain)
             : walk.haveHtml ? htmlToText(walk.html)
                             : QString();
    return m;
}

}  // namespace hv::mail
