// Weak stand-in until the archive reader provides the key setter.
__attribute__((weak)) int SetArchiveKeyText(const char*) { return 0; }
