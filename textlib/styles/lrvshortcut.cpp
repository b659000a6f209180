/*
 * Passes the parent on to QObject; the destructor adds nothing.
 */
#include "lrvshortcut.h"

LRVShortcut::LRVShortcut(QObject *parent) : QObject(parent) {}

LRVShortcut::~LRVShortcut() = default;
