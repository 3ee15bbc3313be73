# The other analyses against the command line's files for the same data and seed.

test_that("clonality_table gives the rows of the .summary file", {
  folder <- run_program("summary", "haploid.txt", "--populations", "15,13,12", "--randomizations", "49",
                        "--seed", "2026", "--quiet")
  expected <- file_table(folder, "haploid.summary", "Pop\t")
  mine <- clonality_table(haploid_data(), randomizations = 49, seed = 2026, jobs = 2)
  expect_equal(names(mine), names(expected))
  expect_equal(mine$Pop, c("1", "2", "3", "Total"))
  numbers <- setdiff(names(expected), "Pop")
  expect_equal(as.matrix(mine[numbers]), as.matrix(expected[numbers]), tolerance = 1e-5, ignore_attr = TRUE)
})

test_that("genetic_distance gives the PHYLIP matrix's distances and names", {
  for (case in list(list(method = "nei", between = "populations", file = "haploid.nei.dist"),
                    list(method = "bruvo", between = "isolates", file = "haploid.bruvo.dist"))) {
    args <- c("distance", "haploid.txt", "--populations", "15,13,12", "--method", case$method)
    if (case$method == "bruvo") args <- c(args, "--repeats", "2,2,2,2,2,2,2,2")
    if (case$between == "populations") args <- c(args, "--between", "populations")
    folder <- run_program(args)
    lines <- file_lines(folder, case$file)
    rows <- strsplit(lines[-1], "\t", fixed = TRUE)
    expected <- t(vapply(rows, function(row) as.numeric(row[-1]), numeric(length(rows))))
    mine <- genetic_distance(haploid_data(), case$method, repeats = if (case$method == "bruvo") rep(2, 8),
                             between = case$between)
    expect_s3_class(mine, "dist")
    expect_equal(attr(mine, "Labels"), vapply(rows, `[`, "", 1))
    expect_equal(as.matrix(mine), expected, ignore_attr = TRUE)
  }
})

test_that("spanning_network holds the GraphML file's nodes, edges and attributes", {
  folder <- run_program("msn", "diploid.txt", "--populations", "16,14", "--method", "diss", "--seed", "3", "--quiet")
  graphml <- paste(file_lines(folder, "diploid.msn.graphml"), collapse = "\n")
  data_of <- function(key) {
    found <- regmatches(graphml, gregexpr(paste0("<data key=\"", key, "\">[^<]*</data>"), graphml))[[1]]
    sub("^<data[^>]*>([^<]*)</data>$", "\\1", found)
  }
  network <- spanning_network(read_genotypes(example_file("diploid.txt"), populations = c(16, 14)), graph = FALSE)
  expect_equal(network$nodes$isolates, as.integer(data_of("isolates")))
  expect_equal(network$nodes$names, data_of("names"))
  expect_equal(network$nodes[["population:1"]], as.integer(data_of("pop1")))
  expect_equal(network$edges$distance, as.numeric(data_of("distance")))
  expect_gte(nrow(network$edges), nrow(network$nodes) - 1L)
  skip_if_not_installed("igraph")
  graph <- spanning_network(read_genotypes(example_file("diploid.txt"), populations = c(16, 14)))
  expect_true(igraph::is_igraph(graph))
  expect_equal(igraph::vcount(graph), nrow(network$nodes))
  expect_equal(sort(igraph::E(graph)$distance), sort(network$edges$distance))
  expect_equal(igraph::V(graph)$isolates, network$nodes$isolates)
})

test_that("amova gives the .amova file's table and Phi statistics, with strata too", {
  strata <- data.frame(region = rep(c("R1", "R2"), c(28, 12)), population = rep(c("P1", "P2", "P3"), c(15, 13, 12)))
  writeLines(c("isolate\tregion\tpopulation", paste(1:40, strata$region, strata$population, sep = "\t")),
             strata_file <- tempfile(fileext = ".txt"))
  for (use_strata in c(FALSE, TRUE)) {
    args <- c("amova", "haploid.txt", "--populations", "15,13,12", "--randomizations", "99", "--seed", "11", "--quiet")
    if (use_strata) args <- c(args, "--strata", strata_file)
    folder <- run_program(args)
    expected <- file_table(folder, "haploid.amova", "source\t")
    table_rows <- seq_len(nrow(expected))
    mine <- amova(haploid_data(), strata = if (use_strata) strata, randomizations = 99, seed = 11, jobs = 2)
    expect_equal(mine$table$source, expected$source[table_rows])
    expect_equal(mine$table$df, expected$df)
    for (column in c("SSD", "MSD", "sigma2", "percent")) {
      expect_equal(mine$table[[column]], expected[[column]], tolerance = 1e-5)
    }
    lines <- file_lines(folder, "haploid.amova")
    for (i in seq_len(nrow(mine$phi))) {
      fields <- labelled_fields(lines, mine$phi$statistic[i])
      expect_equal(mine$phi$value[i], as.numeric(fields[1]), tolerance = 1e-5)
      expect_equal(mine$phi$p[i], as_file_number(fields[2]), tolerance = 1e-5)
    }
    expect_equal(nrow(mine$phi), if (use_strata) 3 else 1)
  }
})

test_that("theta, diversity_curve and partitions give the values of their files", {
  folder <- run_program("theta", "haploid.txt", "--populations", "15,13,12", "--subset", "1,3",
                        "--randomizations", "30", "--seed", "5", "--quiet")
  report <- readLines(file.path(folder, "haploid.txt.1,3.theta"))
  mine <- theta(haploid_data(), subset = c(1, 3), randomizations = 30, seed = 5)
  expect_equal(mine$theta, as.numeric(labelled_fields(report, "Theta:")[1]), tolerance = 1e-5)

  folder <- run_program("plot", "haploid.txt", "--samplings", "20", "--seed", "5", "--quiet")
  expected <- file_table(folder, "haploid.txt.plot", "#Loci_Sampled\t")
  curve <- diversity_curve(read_genotypes(example_file("haploid.txt")), samplings = 20, seed = 5)
  expect_equal(nrow(curve), 8)
  expect_equal(as.matrix(curve), as.matrix(expected), tolerance = 1e-5, ignore_attr = TRUE)

  cells <- matrix(c(1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4), nrow = 4)
  write.table(cells, table_file <- tempfile(fileext = ".txt"), sep = "\t", row.names = FALSE, col.names = FALSE)
  folder <- run_program("partitions", table_file, "--randomizations", "5", "--seed", "9", "--quiet", "--output",
                        "aabb")
  found <- partitions(as_tessarin(cells), randomizations = 5, seed = 9)
  expect_equal(found$observed, 2L)
  expect_identical(found$report, paste0(paste(without_record(readLines(file.path(folder, "aabb.part"))), collapse = "\n"), "\n"))
})
