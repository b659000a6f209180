/*
 * Holds colours as integer components, converts them to text and to QColor, and translates between
 * revision levels and their fixed colours. Constructing an empty colour or one from components
 * also registers the meta types. The typed colour adds a colour space to the base class's validity
 * and equality tests. The reverse revision lookup calls the level-to-colour function instead of
 * keeping a table of its own, so the two directions agree.
 */
#include "lrvhighprecisioncolor.h"

void lrvRegisterHighPrecisionColorTypes()
{
    // The initialiser of a function-local static runs once, even with several threads, so later
    // calls cost little more than a check.
    static const bool registered = [] {
        qRegisterMetaType<LRVHighPrecisionColor>("LRVHighPrecisionColor");
        qRegisterMetaType<LRVHighPrecisionColorType>("LRVHighPrecisionColorType");
        qRegisterMetaType<LRVRgbToHighPrecisionMap>("LRVRgbToHighPrecisionMap");
        return true;
    }();
    Q_UNUSED(registered);
}

LRVHighPrecisionColor::LRVHighPrecisionColor()
{
    lrvRegisterHighPrecisionColorTypes();
}

LRVHighPrecisionColor::LRVHighPrecisionColor(int c0, int c1, int c2, int c3)
    : m_components{c0, c1, c2, c3}
{
    lrvRegisterHighPrecisionColorTypes();
}

LRVHighPrecisionColor::~LRVHighPrecisionColor() = default;

bool LRVHighPrecisionColor::isValid() const
{
    return m_components[0] != -1 && m_components[1] != -1 && m_components[2] != -1;
}

QString LRVHighPrecisionColor::toString() const
{
    if (!isValid())
        return QString();
    return QStringLiteral("%1;%2;%3")
        .arg(m_components[0])
        .arg(m_components[1])
        .arg(m_components[2]);
}

QColor LRVHighPrecisionColor::toColor() const
{
    // 50000 becomes 0.5. There is no isValid() test here, so a component still at -1 is divided
    // like the others.
    const float scale = float(FullIntensity);
    return QColor::fromRgbF(float(m_components[0]) / scale, float(m_components[1]) / scale,
                            float(m_components[2]) / scale, 1.0f);
}

int LRVHighPrecisionColor::component(int index) const
{
    if (index < 0 || index >= ComponentCount)
        return -1;
    return m_components[index];
}

void LRVHighPrecisionColor::setComponent(int index, int value)
{
    if (index >= 0 && index < ComponentCount)
        m_components[index] = value;
}

void LRVHighPrecisionColor::resetComponents()
{
    for (int &component : m_components)
        component = -1;
}

bool LRVHighPrecisionColor::operator==(const LRVHighPrecisionColor &other) const
{
    return m_components[0] == other.m_components[0] && m_components[1] == other.m_components[1] &&
           m_components[2] == other.m_components[2];
}

LRVHighPrecisionColorType::LRVHighPrecisionColorType(int colorSpace) : m_colorSpace(colorSpace) {}

bool LRVHighPrecisionColorType::isValid() const
{
    return m_colorSpace != NoColorSpace && LRVHighPrecisionColor::isValid();
}

bool LRVHighPrecisionColorType::operator==(const LRVHighPrecisionColorType &other) const
{
    // The qualified name is needed: a plain == on these types would call this operator again.
    return m_colorSpace == other.m_colorSpace && LRVHighPrecisionColor::operator==(other);
}

QColor lrvRevisionColor(int level)
{
    switch (level) {
    case 1:
        return QColor(251, 0, 23);
    case 2:
        return QColor(16, 128, 214);
    case 3:
        return QColor(48, 150, 3);
    case 4:
        return QColor(218, 102, 7);
    case 5:
        return QColor(128, 34, 175);
    default:
        return QColor();
    }
}

int revisionLevelOf(const QColor &color)
{
    for (int level = 1; level <= LRVRevisionLevelCount; ++level) {
        if (color == lrvRevisionColor(level))
            return level;
    }
    // The first pass needs an exact QColor match. rgb() then compares 8-bit values with opaque
    // alpha, so the same colour held in another QColor form or with transparency can still give
    // its level.
    const QRgb rgb = color.rgb();
    for (int level = 1; level <= LRVRevisionLevelCount; ++level) {
        if (rgb == lrvRevisionColor(level).rgb())
            return level;
    }
    return -1;
}
