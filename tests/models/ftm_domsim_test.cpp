// End to end through the host simulator (placeholder until the cases land).
#include <gtest/gtest.h>
