# Objects converted in R against the same data read from a file.

statistics <- c("NumDiff", "MaxFreq", "Diver", "PrCompat", "IndAssoc", "rBarD", "rBarS")

# The example file's cells as a character matrix, "?" cells as NA.
example_cells <- function(name) {
  cells <- as.matrix(read.delim(example_file(name), header = FALSE, colClasses = "character"))
  cells[cells %in% c("?", "-", "?/?")] <- NA
  dimnames(cells) <- NULL
  cells
}

test_that("a character matrix or data frame gives what the file gives", {
  cells <- example_cells("diploid.txt")
  pop <- rep(c("north", "south"), c(16, 14))
  from_file <- read_genotypes(example_file("diploid.txt"), populations = c(16, 14))
  expected <- ia(from_file, randomizations = 20, seed = 4)
  expect_identical(ia(as_tessarin(cells, pop = pop), randomizations = 20, seed = 4), expected)
  expect_identical(ia(as.data.frame(cells), randomizations = 20, seed = 4), ia(read_genotypes(example_file("diploid.txt")), randomizations = 20, seed = 4))
  table <- clonality_table(as_tessarin(cells, pop = factor(pop)))
  expect_equal(table$Pop, c("north", "south", "Total"))
})

test_that("populations given in any order are brought together, in order of first appearance", {
  cells <- example_cells("haploid.txt")
  pop <- rep(c("a", "b", "c"), c(15, 13, 12))
  shuffled <- c(seq(1, 40, by = 2), seq(2, 40, by = 2))
  converted <- as_tessarin(cells[shuffled, ], pop = pop[shuffled])
  expect_equal(clonality_table(converted)$N, c(15, 13, 12, 40))
  expect_equal(theta(converted)$theta, theta(haploid_data())$theta)
})

test_that("a genind object gives what the file gives", {
  skip_if_not_installed("adegenet")
  for (case in list(list(file = "haploid.txt", ploidy = 1, sizes = c(15, 13, 12), sep = NULL),
                    list(file = "diploid.txt", ploidy = 2, sizes = c(16, 14), sep = "/"))) {
    cells <- example_cells(case$file)
    pop <- rep(paste0("P", seq_along(case$sizes)), case$sizes)
    genind <- adegenet::df2genind(as.data.frame(cells), sep = case$sep, ploidy = case$ploidy,
                                  ind.names = paste0("i", seq_len(nrow(cells))), pop = pop, NA.char = NA)
    from_file <- read_genotypes(example_file(case$file), populations = case$sizes)
    expect_identical(ia(genind, randomizations = 30, seed = 8), ia(from_file, randomizations = 30, seed = 8))
    expect_equal(clonality_table(genind)[-1], clonality_table(from_file)[-1])
    # A class that extends genind, as genclone does, converts as a genind.
    setClass("extended_genind", contains = "genind", representation(mlg = "numeric"), where = globalenv())
    extended <- genind
    attr(extended, "mlg") <- 1
    class(extended) <- structure("extended_genind", package = ".GlobalEnv")
    expect_identical(ia(extended, seed = 8), ia(from_file, seed = 8))
    distances <- genetic_distance(genind, "rogers")
    expect_equal(attr(distances, "Labels"), paste0("i", seq_len(nrow(cells))))
    expect_equal(as.vector(distances), as.vector(genetic_distance(from_file, "rogers")))
  }
})

test_that("a genlight object gives what the same data in a VCF file give", {
  skip_if_not_installed("adegenet")
  set.seed(3)
  samples <- 37
  sites <- 150
  counts <- matrix(sample(0:2, samples * sites, replace = TRUE, prob = c(0.5, 0.3, 0.2)), samples, sites)
  counts[sample(length(counts), 40)] <- NA
  chrom <- rep(c("chr1", "chr2"), c(90, 60))
  position <- c(seq(100, by = 211, length.out = 90), seq(50, by = 307, length.out = 60))
  names <- sprintf("s%02d", seq_len(samples))
  pop <- rep(c("A", "B"), c(20, 17))
  genlight <- new("genlight", counts, ind.names = names, chromosome = chrom, position = position, pop = pop,
                  ploidy = 2)
  gt <- matrix(c("0/0", "0/1", "1/1")[counts + 1], samples, sites)
  gt[is.na(gt)] <- "./."
  vcf <- tempfile(fileext = ".vcf")
  writeLines(c("##fileformat=VCFv4.2", "##contig=<ID=chr1>", "##contig=<ID=chr2>",
               "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">",
               paste(c("#CHROM", "POS", "ID", "REF", "ALT", "QUAL", "FILTER", "INFO", "FORMAT", names), collapse = "\t"),
               paste(chrom, position, ".", "A", "C", ".", "PASS", ".", "GT",
                     apply(gt, 2, paste, collapse = "\t"), sep = "\t")), vcf)
  from_file <- read_genotypes(vcf, populations = c(20, 17))
  converted <- as_tessarin(genlight)
  expect_identical(ia(converted, randomizations = 10, seed = 6), ia(from_file, randomizations = 10, seed = 6))
  expect_identical(ia_windows(converted, 5000, seed = 6), ia_windows(from_file, 5000, seed = 6))
  expect_equal(as.vector(genetic_distance(converted)), as.vector(genetic_distance(from_file)))
  expect_equal(attr(genetic_distance(converted), "Labels"), names)
})
