// What the compiler expects of a C++ runtime, given to a kernel driver that links none: a pure
// virtual call cannot happen here (every firmware object is complete), so the hook only stops.
extern "C" void __cxa_pure_virtual() {
  for (;;) {
  }
}
