#pragma once

// Font family resolution: turns a family name as a document carries it into a
// family that the platform can supply, with fixed fallbacks.
//
// resolveFamily(name, styleHint, matched):
//   1. An empty name gives the empty string (not remembered).
//   2. Every other answer is remembered per name and style hint for the life
//      of the process, so a repeated name costs one hash lookup.
//   3. "Courier" (any case) is asked for as "Courier Prime".
//   4. The font-face registry may offer a substitute or know the family (it
//      holds no faces, so it never does).
//   5. The name is looked up among the installed families (installedFamilyMatch);
//      a hit counts as matched and replaces the name.
//   6. A name that matched nothing and contains a hyphen resolves the part
//      before its first hyphen instead ("Helvetica-Bold" resolves "Helvetica").
//   7. "Helvetica" becomes "Arial" while the registry does not report it.
//   8. When the platform does not have the family (see below), the name is
//      replaced by the fallback family of the style hint:
//        SansSerif (0), System (4), AnyStyle (5)  -> "Arial"
//        Serif (1)                                -> "Times New Roman"
//        TypeWriter (2), Monospace (7)            -> "Courier Prime"
//        Decorative (3), Cursive (6), Fantasy (8) -> "Segoe Script"
//        any other number                         -> the name stays
//
// Deciding that the requested family is missing. The font system here
// (fontconfig behind Qt) answers every request with some family: the family of
// that name, a family that the font configuration declares as its substitute
// (for example "Arial" rendered by the metric-compatible "Liberation Sans"), or,
// when it knows nothing about the name, the generic default family for the
// request's style hint (the default sans-serif, serif or monospace face). It
// never falls back to a dedicated interface font, so the last answer is what
// marks an absent family. A family counts as missing when all of these hold:
//   a. QFontInfo of QFont(family) with the style hint (strategy PreferDefault)
//      reports no exact match;
//   b. the family QFontInfo reports is not the requested name (ignoring case);
//   c. QFontDatabase does not know the requested name as a family;
//   d. the reported family is the one QFontInfo reports, for the same style
//      hint, for a reserved name that no font carries: the platform's default
//      for the hint, asked once per hint.
// A family that the configuration substitutes with anything other than the
// generic default is therefore present: it keeps its name, and the platform
// renders it with the substitute. Style hints outside 0-8 have no fallback, so
// for them the question is not asked.

#include <QFont>
#include <QString>

class LRVFontRegistry
{
public:
    static LRVFontRegistry &instance();

    // The family to use for a requested name (see above); empty when name is
    // empty. matched, when given, tells whether the name was found among the
    // installed families (directly, by letter key or by prefix).
    QString resolveFamily(const QString &name, int styleHint, bool *matched = nullptr);

    // The registry holds no faces: no name is available, none has a
    // substitute, no family is known.
    bool isAvailable(const QString &name) const;
    QString substituteFamily(const QString &name) const;
    bool isKnownFamily(const QString &name) const;

    // The PostScript name of the face of a family with the given weight (a
    // negative weight matches any), italic flag and stretch. With no faces:
    // the family when fallbackToFamily is true, otherwise empty.
    QString postScriptName(const QString &family, int weight, bool italic, int stretch,
                           bool fallbackToFamily) const;

private:
    LRVFontRegistry() = default;
};

// The platform question of step 8 costs about half a millisecond for each new
// name. While an LRVFontPlatformBudget lives, at most the given number of
// questions is asked; after that a name the installed families match is
// taken as present and any other name as missing (it gets the fallback of its
// style hint) without asking, and such answers are not remembered. A reader holds one per read, so
// that a font table of many thousands of made-up names stays cheap. Budgets
// nest; the outer one applies again when the inner one ends. A budget belongs
// to the thread that made it and counts only that thread's questions.
//
// Resolution may run on several threads at once: the memos are shared by all
// threads and locked only for a lookup or an insertion.
class LRVFontPlatformBudget
{
public:
    explicit LRVFontPlatformBudget(int questions);
    ~LRVFontPlatformBudget();
    LRVFontPlatformBudget(const LRVFontPlatformBudget &) = delete;
    LRVFontPlatformBudget &operator=(const LRVFontPlatformBudget &) = delete;

private:
    int m_saved;
};

// One-time answers, computed on the first call and kept until exit.
bool courierPrimeAvailable();      // registry availability of "Courier Prime"
bool helveticaAvailable();         // registry availability of "Helvetica"
QString courierPrimeReplacement(); // "Courier Final Draft" when available, else "Courier New"
QString courierSubstitute(); // "Courier" when it is a scalable installed font, else "Courier New"

// The fallback family of a style hint (table above); empty for numbers
// outside it.
QString styleHintFallbackFamily(int styleHint);

// The platform test described above: true when the platform does not have
// the family and answers a request for it with its default for the hint.
// Always false for style hints outside 0-8 and without a QGuiApplication.
bool isRequestedFamilyMissing(const QString &family, int styleHint);
