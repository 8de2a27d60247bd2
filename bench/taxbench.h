#pragma once

// Times the Spanish tax view on a generated history of 100,000 movements over 50 wallets, one
// year shown: the computation in each option set, its tab-separated text, the report section
// and the window "Taxes (Spain)" from creation to its first paint (offscreen). Prints the
// figures on stdout. Works in a temporary directory.
void benchTaxView();
