#pragma once

#include <QString>
#include <stdexcept>

namespace hv {

// Failure numbers that callers test for. The engine numbers are those the
// older database engine used; the data layer produces them for SQLite too.
namespace err {
constexpr int TypeMismatch = 13;            // a text that is not a number where one is needed
constexpr int FileNotFoundOs = 53;          // a supporting file is missing
constexpr int PathFileAccess = 75;          // a file that cannot be written
constexpr int ObjectNotSet = 91;            // a database that was never opened
constexpr int NoTable = 3011;               // object (table) not found
constexpr int NoCurrentRecord = 3021;       // empty table or recordset
constexpr int DuplicateValue = 3022;        // duplicate in a unique index
constexpr int LoginRefused = 3029;          // a server refused the role or its password
constexpr int PermissionDenied = 3033;      // the role may not do this on the server
constexpr int FileNotFound = 3024;          // database file not found (message holds the path)
constexpr int FieldTooSmall = 3163;         // text longer than the column
constexpr int DiskFull = 3026;              // not enough space for the file
constexpr int NetworkError = 3043;          // the database server cannot be reached
constexpr int DatabaseExists = 3204;        // creating a database that exists
constexpr int Locked = 3260;                // another workstation holds a lock
constexpr int ItemNotFound = 3265;          // no column of that name
constexpr int NullNotAllowed = 3314;        // Null in a required column
constexpr int ZeroLengthNotAllowed = 3315;  // empty text where zero length is "no"
constexpr int UnrecognizedFormat = 3343;    // the file is not a database
constexpr int NumericOverflow = 3349;       // number out of the column's range
constexpr int TypeConversion = 3421;        // value cannot become the column's type
constexpr int EngineFailure = 3000;         // any other engine failure
constexpr int DialogCancelled = 32755;      // file dialog cancelled
constexpr int Unexpected = 1;               // non-engine failure without a number
}  // namespace err

// The one failure type of the program: a number and a message, as the error
// reporter shows and logs them.
class Error : public std::runtime_error {
public:
    Error(int number, QString message)
        : std::runtime_error(message.toStdString()),
          number_(number),
          message_(std::move(message)) {}
    int number() const { return number_; }
    const QString& message() const { return message_; }

private:
    int number_;
    QString message_;
};

}  // namespace hv
