#pragma once

#include <QString>

namespace hv {

class AppContext;

enum class LoginOutcome {
    Administration,     // the built-in administration account
    User,               // a Users account: current-user state set
    InvalidUsername,    // "Invalid Username." shown
    IncorrectPassword,  // "Incorrect Password." shown
    ProgramEnded,       // the users check failed; ctx.endProgram() was called
};

// Checked before each login: true when the user table can be read (showing
// the first-login message when it is empty); ends the program when the table
// is missing; false after any other failure, which it reports.
bool usersInDatabase(AppContext& ctx);

// One login attempt with the name and password as typed (not trimmed). Shows
// its own messages, stores the hash of a clear-text password that passed, and
// sets CurrentUserName / CurrentUserFullName for a Users account. Throws
// hv::Error on an unexpected failure.
LoginOutcome login(AppContext& ctx, const QString& name, const QString& password);

}  // namespace hv
