# The example data, and the command line's files for the same data and seed
# as references: the tests that need them run only where the program's
# executable is named by TESSARIN_EXECUTABLE (make test does so).

example_file <- function(name) system.file("extdata", name, package = "tessarin", mustWork = TRUE)

haploid_data <- function() read_genotypes(example_file("haploid.txt"), populations = c(15, 13, 12))

snp_data <- function() read_genotypes(example_file("snps.vcf"), pop_map = example_file("snps.popmap"))

# Runs `tessarin ARGS` in a scratch folder holding the example files and
# returns the folder; skips the test where there is no executable.
run_program <- function(...) {
  program <- Sys.getenv("TESSARIN_EXECUTABLE")
  if (!nzchar(program) || !file.exists(program)) skip("no tessarin executable (TESSARIN_EXECUTABLE)")
  folder <- tempfile("tessarin-")
  dir.create(folder)
  file.copy(system.file("extdata", package = "tessarin", mustWork = TRUE), folder, recursive = TRUE)
  folder <- file.path(folder, "extdata")
  output <- withr_in(folder, system2(program, c(...), stdout = TRUE, stderr = TRUE))
  status <- attr(output, "status")
  if (!is.null(status)) stop("tessarin ", paste(c(...), collapse = " "), " failed: ", paste(output, collapse = "\n"))
  folder
}

withr_in <- function(folder, code) {
  old <- setwd(folder)
  on.exit(setwd(old))
  code
}

# A result file's lines without those that record how the command line's
# run was made (the program, the command, the seed).
without_record <- function(lines) lines[!grepl("^(Program: tessarin |Command: tessarin |Seed: )", lines)]

# The lines of a result file.
file_lines <- function(folder, name) readLines(file.path(folder, name), warn = FALSE)

# The tab-separated fields after the label of the line that starts with it.
labelled_fields <- function(lines, label) {
  line <- lines[startsWith(lines, paste0(label, "\t"))][1]
  fields <- strsplit(line, "\t", fixed = TRUE)[[1]][-1]
  fields[nzchar(fields)]
}

# A table of a result file from its header line on.
file_table <- function(folder, name, header) tessarin:::text_table(paste(file_lines(folder, name), collapse = "\n"), header)

# A number as a result file writes it ("N/A", "< 0.01").
as_file_number <- function(text) tessarin:::file_number(text)

# The number after --seed in a command line's arguments.
seed_of <- function(args) as.numeric(args[match("--seed", args) + 1L])
