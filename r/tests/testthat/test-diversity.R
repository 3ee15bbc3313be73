# ia() and pair_ia() against the command line's .stats and .pairs files.

statistics <- c("NumDiff", "MaxFreq", "Diver", "PrCompat", "IndAssoc", "rBarD", "rBarS")

test_that("ia gives the statistics and P values of the .stats file, for any number of jobs", {
  folder <- run_program("diversity", "haploid.txt", "--populations", "15,13,12", "--pairwise",
                        "--randomizations", "99", "--seed", "2026", "--quiet")
  lines <- file_lines(folder, "haploid.stats")
  haploid <- haploid_data()
  one <- ia(haploid, randomizations = 99, seed = 2026, jobs = 1)
  expect_equal(names(one), as.vector(rbind(statistics, paste0("p.", statistics))))
  expect_equal(unlist(one[statistics], use.names = FALSE), as_file_number(labelled_fields(lines, "Observed")),
               tolerance = 1e-5)
  expect_equal(unlist(one[paste0("p.", statistics)], use.names = FALSE),
               as_file_number(labelled_fields(lines, "P_Values")), tolerance = 1e-5)
  expect_identical(ia(haploid, randomizations = 99, seed = 2026, jobs = 3), one)

  pairs <- pair_ia(haploid, randomizations = 99, seed = 2026, jobs = 2)
  pair_lines <- file_lines(folder, "haploid.pairs")
  expect_equal(paste(pairs$locus1, pairs$locus2, sep = "&"), labelled_fields(pair_lines, "Replicate"))
  expect_equal(nrow(pairs), 8 * 7 / 2)
  expect_equal(pairs$rbarD, as_file_number(labelled_fields(pair_lines, "Observed")), tolerance = 1e-5)
  expect_equal(pairs$p.rD, as_file_number(labelled_fields(pair_lines, "P Values")), tolerance = 1e-5)
})

test_that("the options of the data reach the run as the command line's flags", {
  folder <- run_program("diversity", "haploid.txt", "--populations", "15,13,12", "--clone-correct", "--fix-missing",
                        "--randomizations", "20", "--seed", "7", "--quiet")
  lines <- file_lines(folder, "haploid.stats")
  mine <- ia(haploid_data(), randomizations = 20, seed = 7, clone_correct = TRUE, fix_missing = TRUE)
  expect_equal(unlist(mine[statistics], use.names = FALSE), as_file_number(labelled_fields(lines, "Observed")),
               tolerance = 1e-5)
  expect_equal(unlist(mine[paste0("p.", statistics)], use.names = FALSE),
               as_file_number(labelled_fields(lines, "P_Values")), tolerance = 1e-5)
})

test_that("SNP data take the packed path: statistics, windows and sampled sets as the files", {
  folder <- run_program("diversity", "snps.vcf", "--pop-map", "snps.popmap", "--randomizations", "19",
                        "--windows", "10000,5000", "--sample-loci", "20", "--samplings", "30", "--seed", "2026",
                        "--quiet")
  snps <- snp_data()
  lines <- file_lines(folder, "snps.stats")
  mine <- ia(snps, randomizations = 19, seed = 2026, jobs = 2)
  expect_equal(unlist(mine[statistics], use.names = FALSE), as_file_number(labelled_fields(lines, "Observed")),
               tolerance = 1e-5)
  expect_equal(unlist(mine[paste0("p.", statistics)], use.names = FALSE),
               as_file_number(labelled_fields(lines, "P_Values")), tolerance = 1e-5)

  windows <- ia_windows(snps, size = 10000, step = 5000, randomizations = 19, seed = 2026, jobs = 3)
  expect_equal(windows, file_table(folder, "snps.windows", "chrom\t"), tolerance = 1e-5)
  expect_true(all(c("chrom", "start", "end", "loci", "IndAssoc", "p.IndAssoc") %in% names(windows)))

  samples <- ia_samples(snps, loci = 20, samplings = 30, seed = 2026)
  expect_equal(samples, file_table(folder, "snps.samples", "sampling\t"), tolerance = 1e-5)
  expect_equal(nrow(samples), 30)
})

test_that("the same seed gives the same numbers, and seeds drawn from R follow set.seed", {
  haploid <- haploid_data()
  set.seed(1)
  first <- ia(haploid, randomizations = 20)
  set.seed(1)
  expect_identical(ia(haploid, randomizations = 20), first)
  expect_identical(ia(haploid, randomizations = 0), ia(haploid))
  expect_false(any(grepl("^p\\.", names(ia(haploid)))))
})
