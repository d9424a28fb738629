/*
 * Loads user-function libraries from the program folder and calls their functions with formula
 * values. loadFrom hands each matching file to load, which checks the library, copies its
 * definitions into functions_ and keeps the library itself in libraries_. find then gives the
 * entry that call needs to pass arguments through the C interface and turn the result back into a
 * formula value. The entry pointers lead into the loaded libraries, so they hold only as long as
 * this object lives. startJob and endJob bracket the calls of one run.
 */
#include "UserFunctions.h"

#include "base/Error.h"

#include <QDir>
#include <QLibrary>
#include <QRegularExpression>
#include <cstring>

namespace hv::reports {

namespace {

constexpr int LibraryFailure = 48;  // error in loading a library

bool parseType(const QString& word, HvUfType* type) {
    static const struct {
        const char* name;
        HvUfType type;
    } types[] = {{"Number", HvUfNumber},
                 {"Date", HvUfDate},
                 {"String", HvUfString},
                 {"Boolean", HvUfBoolean}};
    for (const auto& t : types)
        if (word.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) {
            *type = t.type;
            return true;
        }
    return false;
}

// "Number DateToJulian (Date)" -> result type, name, parameter types.
bool parseDefinition(const QString& text, UserFunction* f) {
    static const QRegularExpression shape(QStringLiteral(R"(^\s*(\w+)\s+(\w+)\s*\(([^)]*)\)\s*$)"));
    const auto m = shape.match(text);
    if (!m.hasMatch() || !parseType(m.captured(1), &f->result))
        return false;
    f->name = m.captured(2);
    const QString params = m.captured(3).trimmed();
    if (params.isEmpty())
        return true;
    // An empty piece, as in "(Date,)", names no type and makes the whole definition unusable.
    // Types already read stay in f, so the caller must drop f when this returns false.
    for (const QString& p : params.split(QLatin1Char(','))) {
        HvUfType t;
        if (!parseType(p.trimmed(), &t))
            return false;
        f->parameters.push_back(t);
    }
    return true;
}

// Walks the list from its start instead of indexing it, since it may hold fewer texts than there
// are definitions; beyond its closing null the text is empty.
QString entryText(const HvUfTextList* list, size_t index) {
    if (!list || !list->entries)
        return {};
    for (size_t i = 0; list->entries[i].text; ++i)
        if (i == index)
            return QString::fromUtf8(list->entries[i].text);
    return {};
}

}  // namespace

// An entry point the library does not export stays null and is tested before each call. The
// library needs an explicit unload, since destroying a QLibrary leaves it loaded.
struct UserFunctions::Library {
    QLibrary library;
    HvUfTerminateFn terminate = nullptr;
    HvUfJobFn startJob = nullptr, endJob = nullptr;
};

UserFunctions::UserFunctions() = default;

// Libraries go in the reverse order of loading. terminate is code inside the library, so it must
// run before the unload.
UserFunctions::~UserFunctions() {
    for (auto it = libraries_.rbegin(); it != libraries_.rend(); ++it) {
        if ((*it)->terminate)
            (*it)->terminate();
        (*it)->library.unload();
    }
}

QString UserFunctions::typeName(HvUfType type) {
    switch (type) {
        case HvUfNumber:
            return QStringLiteral("Number");
        case HvUfDate:
            return QStringLiteral("Date");
        case HvUfString:
            return QStringLiteral("String");
        case HvUfBoolean:
            return QStringLiteral("Boolean");
    }
    return {};
}

QStringList UserFunctions::libraryFiles(const QString& programFolder) {
    // Only the program folder: the reports folder takes files users add, and
    // a library found there would run whatever code was copied in.
    QStringList found;
    QStringList names = QDir(programFolder).entryList(QDir::Files);
    // The order of loading decides which library keeps a name that two of them define, so it must
    // not depend on the directory listing.
    names.sort(Qt::CaseInsensitive);
    for (const QString& n : names) {
        // "libUFmath.SO" matches through its lower-case copy, while the path keeps the spelling on
        // disk; "libufmath.so.1" does not match.
        const QString l = n.toLower();
        if (l == QLatin1String("libjuldate.so") ||
            (l.startsWith(QLatin1String("libuf")) && l.endsWith(QLatin1String(".so"))))
            found << QDir(programFolder).filePath(n);
    }
    return found;
}

void UserFunctions::loadFrom(const QString& programFolder) {
    for (const QString& path : libraryFiles(programFolder)) {
        // A library that fails is noted in problems_, and the next ones are still loaded.
        try {
            load(path);
        } catch (const Error& e) {
            problems_ << e.message();
        }
    }
}

// The library joins libraries_ only at the very end, so one refused on the way is neither
// terminated nor told of jobs. Only the version and definition entry points are required. The high
// byte of the version must match: 0x0105 passes, 0x0200 is refused and shown as "0200".
void UserFunctions::load(const QString& path) {
    auto lib = std::make_unique<Library>();
    lib->library.setFileName(path);
    if (!lib->library.load())
        throw Error(LibraryFailure,
                    QStringLiteral("The function library \"%1\" cannot be loaded: %2")
                        .arg(path, lib->library.errorString()));
    auto sym = [&](const char* name) { return lib->library.resolve(name); };
    auto initialize = reinterpret_cast<HvUfInitializeFn>(sym("UFInitialize"));
    auto version = reinterpret_cast<HvUfGetVersionFn>(sym("UFGetVersion"));
    auto defs = reinterpret_cast<HvUfGetDefStringsFn>(sym("UFGetFunctionDefStrings"));
    auto templates = reinterpret_cast<HvUfGetTextListFn>(sym("UFGetFunctionTemplates"));
    auto examples = reinterpret_cast<HvUfGetTextListFn>(sym("UFGetFunctionExamples"));
    auto recovery = reinterpret_cast<HvUfErrorRecoveryFn>(sym("UFErrorRecovery"));
    lib->terminate = reinterpret_cast<HvUfTerminateFn>(sym("UFTerminate"));
    lib->startJob = reinterpret_cast<HvUfJobFn>(sym("UFStartJob"));
    lib->endJob = reinterpret_cast<HvUfJobFn>(sym("UFEndJob"));
    // Unloads the library before building the error, so nothing resolved from it may be called
    // afterwards.
    auto refuse = [&](const QString& why) {
        lib->library.unload();
        return Error(LibraryFailure,
                     QStringLiteral("\"%1\" is not a function library: %2").arg(path, why));
    };
    if (!version || !defs)
        throw refuse(QStringLiteral("its definitions are missing"));
    // Same interface as long as the major version matches.
    if ((version() >> 8) != (HVUF_VERSION >> 8))
        throw refuse(
            QStringLiteral("version %1 is not supported").arg(version(), 4, 16, QLatin1Char('0')));
    if (initialize && initialize() != HVUF_NO_ERROR)
        throw refuse(QStringLiteral("it failed to start"));
    const HvUfDefList* list = defs();
    const HvUfTextList* templateList = templates ? templates() : nullptr;
    const HvUfTextList* exampleList = examples ? examples() : nullptr;
    std::vector<UserFunction> added;
    // One index serves definitions, templates and examples, so an entry skipped below still uses
    // up its place in all three.
    for (size_t i = 0; list && list->entries && list->entries[i].definition; ++i) {
        UserFunction f;
        f.definition = QString::fromUtf8(list->entries[i].definition);
        f.entry = list->entries[i].function;
        f.errorRecovery = recovery;
        f.templateText = entryText(templateList, i);
        f.example = entryText(exampleList, i);
        if (!f.entry || !parseDefinition(f.definition, &f)) {
            problems_
                << QStringLiteral("\"%1\": unusable definition \"%2\"").arg(path, f.definition);
            continue;
        }
        // functions_ holds what the libraries loaded earlier define, and the first of them to give
        // a name keeps it.
        if (find(f.name)) {
            problems_ << QStringLiteral("\"%1\": %2 is already defined").arg(path, f.name);
            continue;
        }
        added.push_back(std::move(f));
    }
    for (auto& f : added)
        functions_.push_back(std::move(f));
    libraries_.push_back(std::move(lib));
}

const UserFunction* UserFunctions::find(const QString& name) const {
    for (const auto& f : functions_)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

FormulaValue UserFunctions::call(const UserFunction& f, const std::vector<FormulaValue>& args,
                                 uint32_t jobNumber) const {
    if (args.size() != f.parameters.size())
        throw Error(
            err::TypeMismatch,
            QStringLiteral("%1 needs %2 argument(s).").arg(f.name).arg(f.parameters.size()));
    // Both vectors get their full size up front, because the parameters point at one another and
    // into texts; growing either would leave those pointers dangling. They must also outlive the
    // call and the error lookup after it.
    std::vector<HvUfParam> params(args.size());
    std::vector<QByteArray> texts(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        HvUfParam& p = params[i];
        p.next = i + 1 < args.size() ? &params[i + 1] : nullptr;
        p.type = f.parameters[i];
        const FormulaValue& a = args[i];
        // Values are not converted: a number given for a Date parameter is an error, not a day
        // number.
        bool ok = true;
        switch (f.parameters[i]) {
            case HvUfNumber:
                ok = a.isNumber();
                if (ok)
                    p.value.number = a.asNumber();
                break;
            case HvUfDate:
                ok = a.isDate();
                if (ok)
                    p.value.date = engineDayNumber(a.asDate());
                break;
            case HvUfBoolean:
                ok = a.isBoolean();
                if (ok)
                    p.value.boolean = a.asBoolean() ? 1 : 0;
                break;
            case HvUfString:
                ok = a.isText();
                if (ok) {
                    texts[i] = a.asText().toUtf8();
                    p.value.string = texts[i].constData();
                }
                break;
        }
        if (!ok)
            throw Error(err::TypeMismatch, QStringLiteral("Argument %1 of %2 must be a %3.")
                                               .arg(i + 1)
                                               .arg(f.name, typeName(f.parameters[i])));
    }
    HvUfParamBlock block;
    // Zeroed, so a function that leaves its result field alone yields 0, false or an empty text
    // instead of stray memory.
    std::memset(&block, 0, sizeof block);
    block.jobNumber = jobNumber;
    block.params = params.empty() ? nullptr : params.data();
    const HvUfError code = f.entry(&block);
    if (code != HVUF_NO_ERROR) {
        QString text;
        // errorRecovery gets the same block, where it can read the user-error number the function
        // left in result.
        if (f.errorRecovery)
            if (const char* t = f.errorRecovery(&block, code))
                text = QString::fromUtf8(t);
        throw Error(err::Unexpected, QStringLiteral("%1 failed: %2").arg(f.name, text));
    }
    switch (f.result) {
        case HvUfNumber:
            return FormulaValue::number(block.result.number);
        case HvUfDate:
            return FormulaValue::date(dateFromEngineDay(block.result.date));
        case HvUfBoolean:
            return FormulaValue::boolean(block.result.boolean != 0);
        // The length is bounded by the field: a text that fills all 256 bytes without a closing
        // NUL is read to the field's end and no further.
        case HvUfString:
            return FormulaValue::text(QString::fromUtf8(
                block.result.string,
                static_cast<int>(strnlen(block.result.string, HVUF_STRING_SIZE))));
    }
    return {};
}

// Reaches the libraries in the order of loading. The number should be the one later given to call
// and endJob, since it is how a library tells runs apart.
void UserFunctions::startJob(uint32_t jobNumber) const {
    for (const auto& l : libraries_)
        if (l->startJob)
            l->startJob(jobNumber);
}

void UserFunctions::endJob(uint32_t jobNumber) const {
    for (const auto& l : libraries_)
        if (l->endJob)
            l->endJob(jobNumber);
}

}  // namespace hv::reports
