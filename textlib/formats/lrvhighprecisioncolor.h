#pragma once

// High-precision colours: components in 1/100000 of full intensity, tagged
// with a colour space. The RTF reader collects them from an expanded colour
// table and leaves a map from 24-bit RGB to them on the document, under the
// dynamic property lrvRgbToHighPrecisionProperty, so that the writer can write
// the same colours back.

#include <QColor>
#include <QHash>
#include <QMetaType>
#include <QString>

// A colour with components in units of 1/100000; -1 marks a component that
// was never given.
class LRVHighPrecisionColor
{
public:
    LRVHighPrecisionColor();
    LRVHighPrecisionColor(int c0, int c1, int c2, int c3 = -1);
    virtual ~LRVHighPrecisionColor();

    LRVHighPrecisionColor(const LRVHighPrecisionColor &) = default;
    LRVHighPrecisionColor &operator=(const LRVHighPrecisionColor &) = default;

    // Components 0, 1 and 2 are all given.
    virtual bool isValid() const;
    // "c0;c1;c2" in decimal when valid, else empty.
    virtual QString toString() const;
    // The colour in 8-bit precision as far as QColor keeps it.
    virtual QColor toColor() const;

    int component(int index) const;
    void setComponent(int index, int value);
    // All four components back to -1.
    void resetComponents();

    // Compares components 0 to 2.
    bool operator==(const LRVHighPrecisionColor &other) const;
    bool operator!=(const LRVHighPrecisionColor &other) const { return !(*this == other); }

    // Red (or the grey level), green, blue and a fourth value kept unchanged.
    static constexpr int ComponentCount = 4;
    // Full intensity.
    static constexpr int FullIntensity = 100000;

protected:
    int m_components[ComponentCount] = {-1, -1, -1, -1};
};

// A high-precision colour with its colour space.
class LRVHighPrecisionColorType : public LRVHighPrecisionColor
{
public:
    enum ColorSpace : int {
        NoColorSpace = 0,
        GenericRgb = 1, // \csgenericrgb
        SRgb = 2,       // \cssrgb
        DisplayP3 = 3,  // \cspthree
        Gray = 4,       // \csgray
    };

    // Not explicit: containers registered with the meta-type system build
    // values with "{}".
    LRVHighPrecisionColorType() : LRVHighPrecisionColorType(NoColorSpace) {}
    explicit LRVHighPrecisionColorType(int colorSpace);

    int colorSpace() const { return m_colorSpace; }
    void setColorSpace(int colorSpace) { m_colorSpace = colorSpace; }

    // A colour space is set and components 0 to 2 are all given.
    bool isValid() const override;

    // Compares the colour space and components 0 to 2.
    bool operator==(const LRVHighPrecisionColorType &other) const;
    bool operator!=(const LRVHighPrecisionColorType &other) const { return !(*this == other); }

private:
    int m_colorSpace = NoColorSpace;
};

// QColor::rgb() (alpha included) to the high-precision colour written for it.
using LRVRgbToHighPrecisionMap = QHash<QRgb, LRVHighPrecisionColorType>;

Q_DECLARE_METATYPE(LRVHighPrecisionColor)
Q_DECLARE_METATYPE(LRVHighPrecisionColorType)
Q_DECLARE_METATYPE(LRVRgbToHighPrecisionMap)

// Name of the dynamic document property holding an LRVRgbToHighPrecisionMap.
inline constexpr char lrvRgbToHighPrecisionProperty[] = "RgbToHighDefColorPalette";

// Registers the three types with Qt's meta-type system under their own names.
// Runs once; constructing a colour calls it.
void lrvRegisterHighPrecisionColorTypes();

// Revision colours, by revision level 1 to 5: a text colour that equals one
// of them stands for a revision level rather than for a colour.
constexpr int LRVRevisionLevelCount = 5;

// The colour of a revision level 1 to 5; an invalid colour for other levels.
QColor lrvRevisionColor(int level);

// The level 1 to 5 whose revision colour equals the colour (as a QColor, or
// else by rgb()); -1 when none does.
int revisionLevelOf(const QColor &color);
