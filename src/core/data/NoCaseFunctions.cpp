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

std::u32string folded(const char* utf8) {
    const QList<uint> ucs = QString::fromUtf8(utf8).toUcs4();
    std::u32string out;
    out.reserve(size_t(ucs.size()));
    for (uint c : ucs)
        out.push_back(char32_t(QChar::toCaseFolded(char32_t(c))));
    return out;
}

// hvfold(x): the text with its letter case folded as LIKE folds it, which is
// what the trigram indexes hold. Other tools writing the file need it too,
// since triggers call it.
void foldFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!text)
        return;
    const QByteArray out = foldCase(QString::fromUtf8(text)).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const auto* pattern = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    char32_t escape = 0;
    if (argc == 3) {
        const auto* esc = reinterpret_cast<const char*>(sqlite3_value_text(argv[2]));
        const std::u32string e = esc ? folded(esc) : std::u32string();
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0];
    }
    if (!pattern || !text)
        return;  // Null in, Null out
    sqlite3_result_int(ctx, likeMatch(pattern, text, escape) ? 1 : 0);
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
    const std::u32string p = folded(patternUtf8);
    const std::u32string t = folded(textUtf8);
    // Greedy matching with one back-track point per '%'.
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
