#include "NoCaseFunctions.h"

// Built twice: into the program over the linked engine, and into the loadable
// extension, where the engine's calls go through the table the host hands over.
#ifdef HV_SQLITE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

#include <QList>
#include <QString>
#include <string>

namespace hv::detail {

namespace {

unsigned char asciiLower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

int collate(void*, int lenA, const void* a, int lenB, const void* b) {
    return compareNoCase(static_cast<const char*>(a), lenA, static_cast<const char*>(b), lenB);
}

// Length of the text when it is ASCII only, or -1. Nearly every call's text
// is, and for ASCII the Unicode folding is the A-Z one.
qsizetype asciiLength(const char* text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    qsizetype n = 0;
    for (; s[n]; ++n)
        if (s[n] >= 0x80)
            return -1;
    return n;
}

// The folded characters of a NUL-terminated UTF-8 text, into out (reused, so
// a scan of many rows does not allocate for each).
void foldInto(const char* utf8, std::u32string& out) {
    out.clear();
    const qsizetype ascii = asciiLength(utf8);
    if (ascii >= 0) {
        out.resize(size_t(ascii));
        for (qsizetype i = 0; i < ascii; ++i)
            out[size_t(i)] = asciiLower(static_cast<unsigned char>(utf8[i]));
        return;
    }
    const QList<uint> ucs = QString::fromUtf8(utf8).toUcs4();
    out.reserve(size_t(ucs.size()));
    for (uint c : ucs)
        out.push_back(char32_t(QChar::toCaseFolded(char32_t(c))));
}

std::u32string folded(const char* utf8) {
    std::u32string out;
    foldInto(utf8, out);
    return out;
}

// Greedy matching of folded texts with one back-track point per '%'.
bool likeFolded(const std::u32string& p, const std::u32string& t, char32_t escape) {
    size_t pi = 0, ti = 0, starP = std::u32string::npos, starT = 0;
    while (ti < t.size()) {
        if (pi < p.size()) {
            const char32_t c = p[pi];
            if (escape && c == escape && pi + 1 < p.size()) {
                if (p[pi + 1] == t[ti]) {
                    pi += 2;
                    ++ti;
                    continue;
                }
            } else if (c == U'%') {
                if (pi + 1 == p.size())
                    return true;  // the rest of the text is whatever it is
                starP = pi++;
                starT = ti;
                continue;
            } else if (c == U'_' || c == t[ti]) {
                ++pi;
                ++ti;
                continue;
            }
        }
        if (starP == std::u32string::npos)
            return false;
        pi = starP + 1;
        ti = ++starT;
    }
    while (pi < p.size() && p[pi] == U'%')
        ++pi;
    return pi == p.size();
}

// The same matching straight on the bytes of a text while they are ASCII,
// folded as they are read, so a scan neither copies nor folds a row. Answers
// 1 or 0, or -1 when a character beyond ASCII is reached before the answer
// is known (positions before it are the same in both forms).
int likeAscii(const std::u32string& p, const unsigned char* t, char32_t escape) {
    size_t pi = 0, ti = 0, starP = std::u32string::npos, starT = 0;
    for (;;) {
        const unsigned char b = t[ti];
        if (!b)
            break;
        if (b >= 0x80)
            return -1;
        const char32_t tc = asciiLower(b);
        if (pi < p.size()) {
            const char32_t c = p[pi];
            if (escape && c == escape && pi + 1 < p.size()) {
                if (p[pi + 1] == tc) {
                    pi += 2;
                    ++ti;
                    continue;
                }
            } else if (c == U'%') {
                if (pi + 1 == p.size())
                    return 1;
                starP = pi++;
                starT = ti;
                continue;
            } else if (c == U'_' || c == tc) {
                ++pi;
                ++ti;
                continue;
            }
        }
        if (starP == std::u32string::npos)
            return 0;
        pi = starP + 1;
        ti = ++starT;
    }
    while (pi < p.size() && p[pi] == U'%')
        ++pi;
    return pi == p.size() ? 1 : 0;
}

// hvfold(x): the text with its letter case folded as LIKE folds it, which is
// what the trigram indexes hold. Other tools writing the file need it too,
// since triggers call it.
void foldFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!text)
        return;
    const qsizetype ascii = asciiLength(text);
    if (ascii >= 0) {
        std::string out(text, size_t(ascii));
        for (char& c : out)
            c = char(asciiLower(static_cast<unsigned char>(c)));
        sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
        return;
    }
    const QByteArray out = foldCase(QString::fromUtf8(text)).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const auto* pattern = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    char32_t escape = 0;
    if (argc == 3) {
        const auto* esc = reinterpret_cast<const unsigned char*>(sqlite3_value_text(argv[2]));
        if (esc && esc[0] && esc[0] < 0x80 && !esc[1]) {
            escape = asciiLower(esc[0]);  // the usual one, without a fold per row
        } else {
            const std::u32string e =
                esc ? folded(reinterpret_cast<const char*>(esc)) : std::u32string();
            if (e.size() != 1) {
                sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
                return;
            }
            escape = e[0];
        }
    }
    if (!pattern || !text)
        return;  // Null in, Null out
    // The pattern is the same for every row of a scan: folded once and kept
    // with the statement.
    const auto* p = static_cast<const std::u32string*>(sqlite3_get_auxdata(ctx, 0));
    std::u32string* fresh = nullptr;
    if (!p)
        p = fresh = new std::u32string(folded(pattern));
    int match = likeAscii(*p, reinterpret_cast<const unsigned char*>(text), escape);
    if (match < 0) {
        thread_local std::u32string t;
        foldInto(text, t);
        match = likeFolded(*p, t, escape) ? 1 : 0;
    }
    sqlite3_result_int(ctx, match);
    if (fresh)  // the engine may free it at once, so it is handed over last
        sqlite3_set_auxdata(ctx, 0, fresh, [](void* v) { delete static_cast<std::u32string*>(v); });
}

}  // namespace

QString foldCase(const QString& text) {
    QList<uint> ucs = text.toUcs4();
    for (uint& c : ucs)
        c = uint(QChar::toCaseFolded(char32_t(c)));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs.constData()), ucs.size());
}

int compareNoCase(const char* a, int lenA, const char* b, int lenB) {
    int i = 0;
    for (; i < lenA && i < lenB; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca >= 0x80 || cb >= 0x80) {
            const QString ra = QString::fromUtf8(a + i, lenA - i);
            const QString rb = QString::fromUtf8(b + i, lenB - i);
            const int r = ra.compare(rb, Qt::CaseInsensitive);
            return r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
        const unsigned char la = asciiLower(ca), lb = asciiLower(cb);
        if (la != lb)
            return la < lb ? -1 : 1;
    }
    if (lenA == lenB)
        return 0;
    return i == lenA ? -1 : 1;
}

bool likeMatch(const char* patternUtf8, const char* textUtf8, char32_t escape) {
    return likeFolded(folded(patternUtf8), folded(textUtf8), escape);
}

bool registerNoCase(sqlite3* handle) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_collation_v2(handle, kNoCaseCollation, SQLITE_UTF8, nullptr, collate,
                                       nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(handle, "like", 2, flags, nullptr, likeFunction, nullptr,
                                      nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(handle, "like", 3, flags, nullptr, likeFunction, nullptr,
                                      nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(handle, "hvfold", 1, flags, nullptr, foldFunction, nullptr,
                                      nullptr, nullptr) == SQLITE_OK;
}

}  // namespace hv::detail
