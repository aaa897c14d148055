/*
 * Two constant tables; the included extern declarations give them external linkage.
 */
#include "frame/failures.h"

const FailureRecord FailuresA[] = {{20, 3, 0}, {0, 0, 0}};
const FailureRecord FailuresB[] = {{20, 3, 0}, {21, 3, 0}, {0, 0, 0}};
