// Marks a function of the model library as an export with C linkage.
#pragma once

#define DOMAINS_EXPORT extern "C" __attribute__((visibility("default")))
