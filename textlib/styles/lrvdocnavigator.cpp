/*
 * Leaves the navigator only construction under a QObject parent and a defaulted destructor.
 */
#include "lrvdocnavigator.h"

LRVDocNavigator::LRVDocNavigator(QObject *parent) : QObject(parent) {}

LRVDocNavigator::~LRVDocNavigator() = default;
