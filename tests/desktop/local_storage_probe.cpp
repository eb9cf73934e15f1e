// Opens the test page shell on a data folder; the page counts its starts in local
// storage and the probe prints the count it found. Run twice on one folder.
#include <cstdio>

#include "test_page_shell.h"

int main(int argc, char** argv) {
  if (argc != 2 || !gtk_init_check(&argc, &argv)) return 2;
  using namespace morvanta;
  test_support::TestPageShell t(argv[1], test_support::page_with_script(R"JS(
    const n = Number(localStorage.getItem('starts') || '0');
    localStorage.setItem('starts', String(n + 1));
    report(n);
  )JS"));
  if (!t.wait_for_reports(1) || !t.reports[0].is_integer()) return 1;
  std::printf("%llu\n", static_cast<unsigned long long>(t.reports[0].as_unsigned()));
  std::fflush(stdout);
  // Quit the way the program does: the process ends right after its main loop.
  std::_Exit(0);
}
