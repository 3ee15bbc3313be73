# Clone calling, trees and pairwise Phi_ST against the command line's files
# for the same data, options and seed.

test_that("clones gives the .clones file's table, merge distances and suggested thresholds", {
  cases <- list(
    list(args = character(), threshold = NULL, algorithm = "farthest", pgen = FALSE, psex = "single", by = "all"),
    list(args = c("--threshold", "0.3", "--algorithm", "average", "--pgen", "--psex", "multiple", "--pgen-by",
                  "population"),
         threshold = 0.3, algorithm = "average", pgen = TRUE, psex = "multiple", by = "population")
  )
  for (case in cases) {
    folder <- run_program(c("clones", "haploid.txt", "--populations", "15,13,12", case$args))
    lines <- file_lines(folder, "haploid.clones")
    expected <- file_table(folder, "haploid.clones", "isolate\t")
    mine <- clones(haploid_data(), threshold = case$threshold, algorithm = case$algorithm, pgen = case$pgen,
                   psex = case$psex, pgen_by = case$by)
    table <- mine$clones
    expect_equal(names(table), names(expected))
    expect_equal(table$isolate, as.character(expected$isolate))
    expect_equal(table$population, as.character(expected$population))
    expect_equal(table$MLG, as.integer(expected$MLG))
    expect_equal(table$MLL, as.integer(expected$MLL))
    if (case$pgen) {
      expect_equal(table$log.pgen, expected$log.pgen, tolerance = 1e-5)
      expect_equal(table$psex, expected$psex, tolerance = 1e-5)
      expect_true(all(table$psex > 0 & table$psex <= 1))
    }
    for (linkage in c("farthest", "average", "nearest")) {
      expect_equal(mine$merges[[linkage]], as.numeric(labelled_fields(lines, linkage)), tolerance = 1e-5)
      expect_equal(unname(mine$suggested[linkage]),
                   as.numeric(labelled_fields(lines, paste0("suggested\t", linkage))[2]), tolerance = 1e-5)
    }
  }
  # Without a threshold the lineages are the genotypes.
  called <- clones(haploid_data())$clones
  expect_identical(called$MLL, called$MLG)
})

test_that("tree gives the Newick text of the .tree and .boot files, for any number of jobs", {
  cases <- list(
    list(args = c("--method", "diss", "--algorithm", "nj", "--bootstrap", "20", "--seed", "7", "--no-negative"),
         method = "diss",
         algorithm = "nj", bootstrap = 20, between = "isolates", no_negative = TRUE, file = "haploid.diss.nj"),
    list(args = c("--method", "nei", "--between", "populations", "--bootstrap", "30", "--seed", "3"),
         method = "nei", algorithm = "upgma", bootstrap = 30, between = "populations", no_negative = FALSE,
         file = "haploid.nei.upgma")
  )
  for (case in cases) {
    folder <- run_program(c("tree", "haploid.txt", "--populations", "15,13,12", "--jobs", "1", "--quiet", case$args))
    for (jobs in c(1, 2)) {
      mine <- tree(haploid_data(), case$method, algorithm = case$algorithm, bootstrap = case$bootstrap,
                   between = case$between, no_negative = case$no_negative, seed = seed_of(case$args), jobs = jobs,
                   phylo = FALSE)
      expect_identical(as.character(mine), file_lines(folder, paste0(case$file, ".tree")))
      expect_identical(attr(mine, "bootstrap"), file_lines(folder, paste0(case$file, ".boot")))
    }
  }
  expect_null(attr(tree(haploid_data(), "diss", phylo = FALSE), "bootstrap"))
  skip_if_not_installed("ape")
  graph <- tree(haploid_data(), "diss", algorithm = "nj", bootstrap = 10, seed = 1)
  expect_s3_class(graph, "phylo")
  expect_equal(ape::Ntip(graph), 40)
  expect_equal(sort(graph$tip.label), sort(as.character(1:40)))
  expect_s3_class(attr(graph, "bootstrap"), "multiPhylo")
  expect_length(attr(graph, "bootstrap"), 10)
  supports <- suppressWarnings(as.numeric(graph$node.label))
  expect_true(all(is.na(supports) | (supports >= 0 & supports <= 100)))
  expect_true(any(!is.na(supports)))
})

test_that("amova with pairwise gives the .pairwise.amova file's Phi_ST and P matrices", {
  folder <- run_program("amova", "haploid.txt", "--populations", "15,13,12", "--randomizations", "49", "--seed", "11",
                        "--pairwise", "--quiet")
  lines <- file_lines(folder, "haploid.pairwise.amova")
  matrix_below <- function(heading) {
    start <- match(heading, lines)
    rows <- strsplit(lines[start + 1L + 1:3], "\t", fixed = TRUE)
    t(vapply(rows, function(row) as_file_number(c(row[-1], "")[1:3]), numeric(3)))
  }
  mine <- amova(haploid_data(), randomizations = 49, seed = 11, pairwise = TRUE, jobs = 2)
  expect_equal(dimnames(mine$pairwise), list(c("1", "2", "3"), c("1", "2", "3")))
  expect_equal(mine$pairwise, matrix_below("Phi_ST"), tolerance = 1e-5, ignore_attr = TRUE)
  expect_equal(mine$pairwise_p, matrix_below("P"), tolerance = 1e-5, ignore_attr = TRUE)
  expect_equal(mine$pairwise, t(mine$pairwise))
  # The table is the one without pairwise; no P matrix without permutations.
  alone <- amova(haploid_data(), randomizations = 49, seed = 11)
  expect_equal(mine[c("table", "phi")], alone)
  expect_null(amova(haploid_data(), pairwise = TRUE)$pairwise_p)
})

test_that("a threshold merges genotypes into lineages as the command line's --threshold does", {
  folder <- run_program("summary", "haploid.txt", "--populations", "15,13,12", "--threshold", "1", "--algorithm",
                        "average", "--randomizations", "9", "--seed", "4", "--quiet")
  expected <- file_table(folder, "haploid.summary", "Pop\t")
  mine <- clonality_table(haploid_data(), threshold = 1, algorithm = "average", randomizations = 9, seed = 4)
  expect_equal(names(mine), names(expected))
  numbers <- setdiff(names(expected), "Pop")
  expect_equal(as.matrix(mine[numbers]), as.matrix(expected[numbers]), tolerance = 1e-5, ignore_attr = TRUE)
  expect_true(any(mine$MLL < clonality_table(haploid_data())$MLG))

  folder <- run_program("distance", "haploid.txt", "--populations", "15,13,12", "--method", "diss", "--clone-correct",
                        "--threshold", "1")
  rows <- strsplit(file_lines(folder, "haploid.diss.dist")[-1], "\t", fixed = TRUE)
  mine <- genetic_distance(haploid_data(), "diss", clone_correct = TRUE, threshold = 1)
  expect_equal(attr(mine, "Labels"), vapply(rows, `[`, "", 1))
  expect_lt(attr(mine, "Size"), attr(genetic_distance(haploid_data(), "diss", clone_correct = TRUE), "Size"))

  folder <- run_program("msn", "diploid.txt", "--populations", "16,14", "--method", "diss", "--threshold", "2",
                        "--seed", "3", "--quiet")
  graphml <- paste(file_lines(folder, "diploid.msn.graphml"), collapse = "\n")
  counts <- regmatches(graphml, gregexpr("<data key=\"isolates\">[^<]*</data>", graphml))[[1]]
  network <- spanning_network(read_genotypes(example_file("diploid.txt"), populations = c(16, 14)), threshold = 2,
                              graph = FALSE)
  expect_equal(network$nodes$isolates, as.integer(sub("^<data[^>]*>([^<]*)</data>$", "\\1", counts)))
})
