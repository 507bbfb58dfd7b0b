// Quillon.exe's stand-in for testing the installer where the real program is not built: a file
// to install and nothing more.
int main() {
  return 0;
}
