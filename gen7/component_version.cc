// The component version text, looked up by name by other modules of the
// process; exported_symbols.list keeps it, alone, in the dynamic symbol table.
extern "C" {
extern const char OVTSComponentVersion[28];
const char OVTSComponentVersion[28] = "OVTSComponentVersion=7.12.1";
}
