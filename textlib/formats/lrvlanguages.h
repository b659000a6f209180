#pragma once

// Windows language ids (LCIDs, as RTF's \deflang and \lang give them) and
// the BCP 47 tags the web uses, for the common languages.

#include <QString>

// The tag of a language id ("en-US" for 1033); empty for an unknown one.
QString lrvLanguageTag(int lcid);
// The language id of a tag (1033 for "en-US"; a tag of a language alone
// gives its first id); 0 for an unknown one.
int lrvLanguageId(const QString &tag);
