// Entry points of the model library that the host resolves by name.
#pragma once

#include "Export.h"
#include "hostapi/ModUser.h"

// The library's version text, "12.0.0.0".
DOMAINS_EXPORT const char* GetVersionNumber();

// Names catalogue entry `index` (0 to 163); any other index leaves the
// declaration untouched. Returns 1.
DOMAINS_EXPORT long RegisterUserModel(int index, CUModDecl* declaration);

// Binds the instance's functions for the analysis type the host runs.
// Returns 1, whether or not the model name is in the catalogue.
DOMAINS_EXPORT long RegisterUMODELFct(CModUser* instance);
