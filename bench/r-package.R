# Times the R package in one session: ia() with 999 randomisations and
# genetic_distance() on a 2,000 x 30 microsatellite genind, and ia() on a
# 1,000 x 100,000 SNP genlight, each beside the time of the conversion alone.
# Run with the package installed: R_LIBS=build/R-library Rscript bench/r-package.R [JOBS]
suppressPackageStartupMessages({
  library(tessarin)
  library(adegenet)
})
args <- commandArgs(trailingOnly = TRUE)
jobs <- if (length(args) > 0) as.integer(args[1]) else 1L

# Wall and processor seconds: on a shared machine the processor time tells
# the work, the wall time what a user waits.
seconds <- function(expression) {
  time <- system.time(expression)
  c(unname(time["elapsed"]), unname(time["user.self"] + time["sys.self"]))
}
report <- function(what, time) cat(sprintf("| %s | %.2f | %.2f |\n", what, time[1], time[2]))

# Microsatellites: 2,000 diploid isolates in 4 populations, 30 loci of 8 to
# 15 alleles, a third of the isolates copies of 60 clones.
set.seed(28)
n <- 2000
loci <- 30
alleles <- lapply(seq_len(loci), function(k) 100 + 2 * seq_len(sample(8:15, 1)))
cell <- function(k, count) {
  pair <- matrix(sample(alleles[[k]], 2 * count, replace = TRUE), ncol = 2)
  paste(pmin(pair[, 1], pair[, 2]), pmax(pair[, 1], pair[, 2]), sep = "/")
}
table <- as.data.frame(lapply(seq_len(loci), cell, count = n), stringsAsFactors = FALSE)
clones <- sample(n, 60)
copies <- sample(setdiff(seq_len(n), clones), n / 3)
table[copies, ] <- table[sample(clones, length(copies), replace = TRUE), ]
names(table) <- paste0("L", seq_len(loci))
microsatellites <- df2genind(table, sep = "/", ind.names = sprintf("i%04d", seq_len(n)),
                             pop = rep(paste0("P", 1:4), each = n / 4))

# SNPs: 1,000 diploid isolates x 100,000 sites on 10 chromosomes.
samples <- 1000
sites <- 100000
frequencies <- runif(sites, 0.05, 0.5)
counts <- matrix(rbinom(samples * sites, 2, rep(frequencies, each = samples)), samples, sites)
snps <- new("genlight", counts, ploidy = 2, chromosome = rep(paste0("chr", 1:10), each = sites / 10),
            position = rep(seq_len(sites / 10) * 100, 10), pop = rep(c("A", "B"), each = samples / 2))
rm(counts)

cat("| Step (jobs ", jobs, ") | Wall (s) | Processor (s) |\n|---|---:|---:|\n", sep = "")
report("2,000 x 30 genind: conversion alone (as_tessarin)", seconds(x <- as_tessarin(microsatellites)))
report("ia(genind, randomizations = 999), conversion included",
       seconds(ia(microsatellites, randomizations = 999, seed = 1, jobs = jobs, quiet = TRUE)))
report("ia(converted, randomizations = 999)", seconds(ia(x, randomizations = 999, seed = 1, jobs = jobs, quiet = TRUE)))
report("genetic_distance(genind, \"nei\"), conversion included", seconds(genetic_distance(microsatellites, "nei")))
report("genetic_distance(converted, \"nei\")", seconds(d <- genetic_distance(x, "nei")))
report("genetic_distance(converted, \"bruvo\")", seconds(genetic_distance(x, "bruvo", repeats = rep(2, loci))))
report("1,000 x 100,000 genlight: conversion alone (as_tessarin)", seconds(y <- as_tessarin(snps)))
report("ia(genlight), conversion included", seconds(ia(snps, seed = 1, jobs = jobs, quiet = TRUE)))
report("ia(converted)", seconds(ia(y, seed = 1, jobs = jobs, quiet = TRUE)))
report("ia(converted, randomizations = 99)", seconds(ia(y, randomizations = 99, seed = 1, jobs = jobs, quiet = TRUE)))
