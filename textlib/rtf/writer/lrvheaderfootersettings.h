#pragma once

// Page headers and footers of a full document: the texts of each kind of
// page, their fonts and the page-layout switches.

#include "lorvane_export.h"

#include <QString>

#include <array>

// Header and footer texts of one kind of page, each split into the part at
// the left margin, the centred part and the part at the right margin.
struct LORVANE_EXPORT LRVHeaderFooterTexts
{
    QString headerLeft;
    QString headerCentre;
    QString headerRight;
    QString footerLeft;
    QString footerCentre;
    QString footerRight;

    bool isEmpty() const
    {
        return headerLeft.isEmpty() && headerCentre.isEmpty() && headerRight.isEmpty() &&
               footerLeft.isEmpty() && footerCentre.isEmpty() && footerRight.isEmpty();
    }
};

struct LORVANE_EXPORT LRVHeaderFooterSettings
{
    // Which record holds the texts of which pages.
    enum Record : int {
        DefaultPages = 0,
        FirstPage = 1,
        LeftPages = 2,
        PageGroupFirstPage = 3,
        PageGroupPages = 4,
    };
    static constexpr int RecordCount = 5;

    QString headerFontFamily;
    double headerFontSize = 0.0;
    QString footerFontFamily;
    double footerFontSize = 0.0;

    bool differentFirstPage = false;
    bool facingPages = false;
    bool pageGroupFirstPage = false;
    bool pageGroupHeaders = false;
    bool continuePageNumbers = false;
    bool skipSinglePageGroups = false;
    int firstPageOption = -1;

    std::array<LRVHeaderFooterTexts, RecordCount> records;

    // True when at least one of the texts is not empty.
    bool hasText() const
    {
        for (const LRVHeaderFooterTexts &texts : records) {
            if (!texts.isEmpty())
                return true;
        }
        return false;
    }
};
