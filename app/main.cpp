// Tessarin: population-genetic analysis of multilocus genotype data.
#include "TessarinApp.h"

int main() {
  TessarinApp theApp;
  theApp.Startup();
  theApp.Run();
  theApp.Quit();
  return 0;
}
