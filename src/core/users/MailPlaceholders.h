#pragma once

#include <QString>

namespace hv {

// Sample mail data that the new-account boxes start with. An account still
// holding one of them is not set up for Internet mail.
namespace placeholder {
inline const char* const EmailAddress = "HELPDESK.USER@EXAMPLE.COM";
inline const char* const SmtpServer = "SMTP.EXAMPLE.COM";
}  // namespace placeholder

// Compared in upper case, as the accounts may have been typed in any case.
inline bool isPlaceholder(const QString& value, const char* placeholderText) {
    return value.toUpper() == QString::fromLatin1(placeholderText);
}

}  // namespace hv
