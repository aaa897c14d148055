// Libraries that export the module's record names with the wrong contents,
// for the loader's checks: each is built with one of the cases below.
extern "C" {
#if defined(VARN_RECORDS_INT_LINKAGE)
// A 4-byte Linkage and no ImportTable.
__attribute__((visibility("default"))) int Linkage = 0x13;
#elif defined(VARN_RECORDS_SMALL_LINKAGE)
// Both names, but a Linkage too small to hold a header.
__attribute__((visibility("default"))) int Linkage = 0x13;
__attribute__((visibility("default"))) unsigned ImportTable[4] = {0x0F, 0, 0, 0};
#elif defined(VARN_RECORDS_WRONG_IDENTIFIER)
// A Linkage of 0x41 bytes that is not a linkage record at all.
__attribute__((visibility("default"))) char Linkage[0x41] =
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
__attribute__((visibility("default"))) unsigned ImportTable[4] = {0x0F, 0, 0, 0};
#elif defined(VARN_RECORDS_ENDLESS_GAUGES)
// The right identifier, but a gauge list without its null entry.
__attribute__((visibility("default"))) unsigned long Linkage[8] = {0x13, 0, 0, 0, 0, 1, 1, 1};
__attribute__((visibility("default"))) unsigned ImportTable[4] = {0x0F, 0, 0, 0};
#elif defined(VARN_RECORDS_SMALL_IMPORTS)
// A sound Linkage with an empty gauge list, but an ImportTable too small
// for one entry.
__attribute__((visibility("default"))) unsigned long Linkage[8] = {0x13, 0, 0, 0, 0, 0, 0, 0};
__attribute__((visibility("default"))) unsigned char ImportTable[2] = {0x0F, 0};
#elif defined(VARN_RECORDS_OTHER_IMPORTS)
// A sound Linkage with an empty gauge list, and an ImportTable that asks for
// something else first and ends without its null entry.
__attribute__((visibility("default"))) unsigned long Linkage[8] = {0x13, 0, 0, 0, 0, 0, 0, 0};
__attribute__((visibility("default"))) struct {
  unsigned id;
  void* pointer;
} ImportTable[2] = {{0x22, nullptr}, {0x0F, nullptr}};
#endif
}
