// Every command checks its options before it reads the data file: a command
// line that cannot be obeyed is told at once (status 2, naming the option),
// never after a long read. The data file here does not exist, so any read
// would fail with status 1 instead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandSession.h"

namespace {

using OptionsBeforeDataTest = CommandSession;

}  // namespace

TEST_F(OptionsBeforeDataTest, MistakesAreToldBeforeTheDataAreRead) {
  struct Case {
    std::vector<std::string> mArgs;
    const char* mMessage;
  };
  const Case kCases[] = {
      {{"plot", "--seed", "3", "--replicates", "1-5", "--figures"}, "--figures goes to 'tessarin merge'"},
      {{"theta", "--seed", "3", "--randomizations", "9", "--replicates", "1-5", "--figures"},
       "--figures goes to 'tessarin merge'"},
      {{"diversity", "--seed", "3", "--randomizations", "9", "--replicates", "1-5", "--figures"},
       "--figures goes to 'tessarin merge'"},
      {{"summary", "--seed", "3", "--randomizations", "9", "--replicates", "5-12"}, "--replicates: the run has 9"},
      {{"amova", "--seed", "3", "--randomizations", "9", "--replicates", "5"}, "--replicates: '5' is not a range"},
      {{"partitions", "--randomizations", "9", "--replicates", "1-2"}, "--replicates needs --seed"},
      {{"diversity", "--seed", "3", "--randomizations", "9", "--replicates", "1-2", "--paup"}, "--paup cannot be cut"},
      {{"theta", "--subset", "1,x"}, "--subset: '1,x'"},
      {{"distance", "--method", "diss", "--between", "populations"}, "--between populations: the diss distance"},
      {{"distance", "--method", "bruvo"}, "--method bruvo needs --repeats"},
      {{"msn", "--method", "nei", "--repeats", "2,2"}, "--repeats: only the bruvo method"},
  };
  for (const Case& theCase : kCases) {
    std::vector<std::string> theArgs = theCase.mArgs;
    theArgs.push_back("absent.txt");
    EXPECT_EQ(RunCommandLine(theArgs), 2) << theCase.mArgs[0] << ": " << mCliErr;
    EXPECT_NE(mCliErr.find(theCase.mMessage), std::string::npos) << mCliErr;
  }
}
