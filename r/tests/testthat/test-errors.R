# Bad files and arguments are R errors with the program's message.

test_that("bad data and bad arguments are errors that name what is wrong", {
  bad <- tempfile(fileext = ".txt")
  writeLines(c("1\t2", "1"), bad)
  cases <- list(
    list(quote(read_genotypes(tempfile())), "cannot be opened|open"),
    list(quote(read_genotypes(bad)), "."),
    list(quote(read_genotypes(example_file("haploid.txt"), populations = c(15, 13))), "add up to 28 but the data have 40"),
    list(quote(read_genotypes(example_file("haploid.txt"), populations = c(0, 40))), "populations"),
    list(quote(read_genotypes(example_file("snps.vcf"), pop_map = tempfile())), "pop-map"),
    list(quote(ia(haploid_data(), randomizations = -1)), "randomizations"),
    list(quote(ia(haploid_data(), seed = 0)), "seed"),
    list(quote(ia(haploid_data(), jobs = 0)), "jobs"),
    list(quote(genetic_distance(haploid_data(), "bruvo")), "repeats"),
    list(quote(genetic_distance(haploid_data(), "diss", between = "populations")), "compares isolates only"),
    list(quote(ia_windows(haploid_data(), 1000)), "SNP data"),
    list(quote(ia_samples(snp_data(), loci = 500, samplings = 3)), "2 to 200"),
    list(quote(theta(haploid_data(), subset = c(1, 4))), "no population 4"),
    list(quote(partitions(read_genotypes(example_file("diploid.txt")))), "."),
    list(quote(amova(read_genotypes(example_file("haploid.txt")))), "two populations"),
    list(quote(amova(haploid_data(), strata = data.frame(p = 1:3))), "one row per isolate"),
    list(quote(amova(haploid_data(), pairwise = NA)), "pairwise"),
    list(quote(clones(haploid_data(), threshold = -1)), "threshold"),
    list(quote(clones(haploid_data(), threshold = 0.1, algorithm = "upgma")), "should be one of"),
    list(quote(clones(haploid_data(), "bruvo")), "repeats"),
    list(quote(genetic_distance(haploid_data(), threshold = 1)), "clone_correct = TRUE"),
    list(quote(clonality_table(haploid_data(), threshold = Inf)), "threshold"),
    list(quote(tree(haploid_data())), "method"),
    list(quote(tree(haploid_data(), "diss", no_negative = TRUE)), "no_negative"),
    list(quote(tree(haploid_data(), "diss", bootstrap = -1)), "bootstrap"),
    list(quote(tree(haploid_data(), "diss", between = "populations")), "compares isolates only"),
    list(quote(tree(as_tessarin(matrix(c("1", "2", "1", "3"), 2)), "diss", algorithm = "nj")), "needs at least 3"),
    list(quote(tree(read_genotypes(example_file("haploid.txt")), "nei", between = "populations")), "needs at least 2"),
    list(quote(as_tessarin(list(1))), "cannot convert"),
    list(quote(as_tessarin(matrix(c("1", "2"), 2), pop = c("a", NA))), "NA found")
  )
  for (case in cases) expect_error(eval(case[[1]]), case[[2]])
})

test_that("a dataset saved and loaded again is an error, not a crash", {
  file <- tempfile(fileext = ".rds")
  saveRDS(haploid_data(), file)
  expect_error(ia(readRDS(file)), "read it anew")
})

test_that("a run shows no progress when quiet or not interactive", {
  expect_silent(ia(haploid_data(), randomizations = 50, seed = 1))
  expect_silent(ia(haploid_data(), randomizations = 50, seed = 1, quiet = TRUE))
})
