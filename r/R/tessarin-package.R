# The package's compiled code, registered under the names the R functions call.
NULL
