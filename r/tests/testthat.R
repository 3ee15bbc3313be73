library(testthat)
library(tessarin)

test_check("tessarin")
