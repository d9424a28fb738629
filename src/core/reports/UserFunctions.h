#pragma once

#include "FormulaValue.h"
#include "UserFunctionLibrary.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QLibrary;

namespace hv::reports {

// One function a user-function library adds to the formula language.
struct UserFunction {
    QString name;
    HvUfType result = HvUfNumber;
    std::vector<HvUfType> parameters;
    QString definition, templateText, example;
    HvUfFunction entry = nullptr;
    HvUfErrorRecoveryFn errorRecovery = nullptr;
};

// The user-function libraries of a program folder, loaded at run time.
// Naming rule: shared libraries named "libjuldate.so" or "libuf*.so" (letter
// case ignored) in the program folder.
class UserFunctions {
public:
    UserFunctions();
    ~UserFunctions();  // terminates and unloads every library
    UserFunctions(const UserFunctions&) = delete;
    UserFunctions& operator=(const UserFunctions&) = delete;

    // The library files the naming rule finds, in name order.
    static QStringList libraryFiles(const QString& programFolder);

    // Loads every library the naming rule finds. A file that cannot be used
    // is skipped and noted in problems().
    void loadFrom(const QString& programFolder);
    // Loads one library; throws hv::Error when it is not a usable library.
    void load(const QString& path);

    const UserFunction* find(const QString& name) const;  // letter case ignored
    const std::vector<UserFunction>& functions() const { return functions_; }
    const QStringList& problems() const { return problems_; }

    // Calls a function for one report run. Arguments must already have the
    // parameter types; a failing function throws hv::Error with its text.
    FormulaValue call(const UserFunction& f, const std::vector<FormulaValue>& args,
                      uint32_t jobNumber = 0) const;

    void startJob(uint32_t jobNumber) const;
    void endJob(uint32_t jobNumber) const;

    static QString typeName(HvUfType type);

private:
    struct Library;
    std::vector<std::unique_ptr<Library>> libraries_;
    std::vector<UserFunction> functions_;
    QStringList problems_;
};

}  // namespace hv::reports
