#pragma once

#include <QString>

namespace hv {

class ProgramSettings;

// The global profile (".hvp"): seven lines ended by CR LF, the header and then
// cells 2, 3, 4, 7, 8 and 13. Values are fields of a delimited text: a value
// that holds a comma, a quote or surrounding blanks is written in double
// quotes (quotes doubled inside), so that a path with a comma reads back
// whole; any other value is written as it is.
QString profileHeader();
QByteArray profileText(const ProgramSettings& settings);
// Writes the file, replacing an existing one; throws hv::Error on failure.
void writeProfile(const QString& path, const ProgramSettings& settings);
// Reads the lines back into the same cells (the header is not compared);
// throws hv::Error when the file is missing, unreadable or too short, and
// then leaves the settings alone.
void readProfile(const QString& path, ProgramSettings& settings);

// One field of a line: the text up to a comma or the line's end, without
// surrounding blanks; a field in double quotes is taken whole.
QString profileField(const QString& line);
QString profileValue(const QString& value);

}  // namespace hv
