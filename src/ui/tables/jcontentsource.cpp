/*
 * Gives the content-source base class its out-of-line virtual destructor.
 */
#include "ui/tables/jcontentsource.h"

JContentSource::~JContentSource() = default;
