# The analyses: each checks its arguments, calls the core through one
# entry point and turns what comes back into the objects R users expect.

dataset_pointer <- function(x) {
  if (!inherits(x, "tessarin")) x <- as_tessarin(x)
  x$pointer
}

# The options every analysis shares, as the core takes them.
data_options <- function(fix_missing = FALSE, clone_correct = FALSE, exclude_loci_with_missing = FALSE,
                         exclude_isolates_with_missing = FALSE, jobs = 1L) {
  flag <- flag_argument
  list(fix_missing = flag(fix_missing, "fix_missing"), clone_correct = flag(clone_correct, "clone_correct"),
       exclude_loci = flag(exclude_loci_with_missing, "exclude_loci_with_missing"),
       exclude_isolates = flag(exclude_isolates_with_missing, "exclude_isolates_with_missing"),
       jobs = count_argument(jobs, "jobs", 1, 1024), threshold = "", algorithm = "farthest",
       lineage_method = "diss", lineage_repeats = "")
}

# The options with genotypes merged into lineages while their linkage
# distance (of method) is at most threshold; NULL: no lineages. counted:
# the lineages take the genotypes' place, else they act only through the
# clone correction, which must be asked for.
with_lineages <- function(options, threshold, algorithm, method, repeats, counted) {
  if (is.null(threshold)) return(options)
  threshold <- threshold_argument(threshold)
  if (!counted && !options$clone_correct) stop("threshold: give clone_correct = TRUE too", call. = FALSE)
  options$threshold <- format(threshold, digits = 17, scientific = FALSE)
  options$algorithm <- algorithm
  options$lineage_method <- method
  options$lineage_repeats <- repeats_text(repeats)
  options
}

flag_argument <- function(value, name) {
  if (!is.logical(value) || length(value) != 1L || is.na(value)) stop(name, ": give TRUE or FALSE", call. = FALSE)
  value
}

# A whole number within bounds, or an error naming the argument.
count_argument <- function(value, name, low, high) {
  if (!is.numeric(value) || length(value) != 1L || is.na(value) || value != round(value) ||
      value < low || value > high) {
    stop(name, ": give a whole number from ", format(low, scientific = FALSE), " to ",
         format(high, big.mark = ",", scientific = FALSE), call. = FALSE)
  }
  value
}

# The seed of a randomised analysis: the one given, else one drawn from R's
# random numbers, so set.seed() repeats a run too.
run_seed <- function(seed) {
  if (is.null(seed)) return(sample.int(2147483646L, 1L))
  count_argument(seed, "seed", 1, 2147483646)
}

show_progress <- function(quiet) !flag_argument(quiet, "quiet") && interactive()

# A value as the result files write it: a number, or NA for "N/A" or nothing.
file_number <- function(text) {
  text <- trimws(text)
  value <- rep(NA_real_, length(text))
  defined <- nzchar(text) & text != "N/A"
  value[defined] <- as.numeric(sub("^< *", "", text[defined]))
  value
}

# The table a result text holds: its header line, the first that begins
# with iHeader, and the rows up to the next blank line; a number is read
# as file_number reads it.
text_table <- function(text, header) {
  lines <- strsplit(text, "\n", fixed = TRUE)[[1]]
  start <- which(startsWith(lines, header))
  if (length(start) == 0L) stop("no table in the result", call. = FALSE)
  rows <- lines[-seq_len(start[1])]
  first <- match(TRUE, nzchar(trimws(rows)), nomatch = length(rows) + 1L)
  rows <- rows[seq_len(length(rows)) >= first]
  end <- match(FALSE, nzchar(trimws(rows)), nomatch = length(rows) + 1L)
  rows <- rows[seq_len(end - 1L)]
  table <- read.delim(text = c(lines[start[1]], rows), check.names = FALSE, stringsAsFactors = FALSE,
                      colClasses = "character")
  for (column in names(table)) {
    text <- trimws(sub("^< *", "", table[[column]]))
    if (all(text %in% c("", "N/A") | !is.na(suppressWarnings(as.numeric(text))))) {
      table[[column]] <- file_number(table[[column]])
    }
  }
  table
}

ia <- function(x, randomizations = 0L, seed = NULL, fix_missing = FALSE, clone_correct = FALSE,
               exclude_loci_with_missing = FALSE, exclude_isolates_with_missing = FALSE, jobs = 1L,
               quiet = FALSE) {
  options <- data_options(fix_missing, clone_correct, exclude_loci_with_missing, exclude_isolates_with_missing, jobs)
  randomizations <- count_argument(randomizations, "randomizations", 0, 1e9)
  result <- .ia(dataset_pointer(x), options, randomizations, run_seed(seed), FALSE, show_progress(quiet))
  stats_row(result$stats, randomizations > 0)
}

# One row: each statistic, with its P value after it when randomised.
stats_row <- function(stats, randomized) {
  row <- list()
  for (i in seq_len(nrow(stats))) {
    row[[stats$statistic[i]]] <- file_number(stats$observed[i])
    if (randomized) row[[paste0("p.", stats$statistic[i])]] <- file_number(stats$p[i])
  }
  as.data.frame(row, check.names = FALSE)
}

pair_ia <- function(x, randomizations = 0L, seed = NULL, fix_missing = FALSE, clone_correct = FALSE,
                    exclude_loci_with_missing = FALSE, exclude_isolates_with_missing = FALSE, jobs = 1L,
                    quiet = FALSE) {
  options <- data_options(fix_missing, clone_correct, exclude_loci_with_missing, exclude_isolates_with_missing, jobs)
  randomizations <- count_argument(randomizations, "randomizations", 0, 1e9)
  result <- .ia(dataset_pointer(x), options, randomizations, run_seed(seed), TRUE, show_progress(quiet))
  lines <- strsplit(result$pairs, "\n", fixed = TRUE)[[1]]
  cells <- function(prefix) {
    line <- lines[startsWith(lines, prefix)][1]
    fields <- strsplit(line, "\t", fixed = TRUE)[[1]][-1]
    fields[nzchar(fields)]
  }
  pairs <- cells("Replicate\t")
  loci <- do.call(rbind, strsplit(pairs, "&", fixed = TRUE))
  table <- data.frame(locus1 = as.integer(loci[, 1]), locus2 = as.integer(loci[, 2]),
                      rbarD = file_number(cells("Observed\t")))
  if (randomizations > 0) table$p.rD <- file_number(cells("P Values\t"))
  table
}

ia_windows <- function(x, size, step = size, randomizations = 0L, seed = NULL, fix_missing = FALSE, jobs = 1L,
                       quiet = FALSE) {
  options <- data_options(fix_missing, jobs = jobs)
  size <- count_argument(size, "size", 1, 1e12)
  step <- count_argument(step, "step", 1, 1e12)
  randomizations <- count_argument(randomizations, "randomizations", 0, 1e9)
  result <- .ia_genome(dataset_pointer(x), options, size, step, 0, 0L, randomizations, run_seed(seed),
                       show_progress(quiet))
  table <- data.frame(chrom = result$chrom, start = result$start, end = result$end, loci = result$loci,
                      stringsAsFactors = FALSE)
  for (s in seq_along(result$statistics)) {
    table[[result$statistics[s]]] <- result$observed[, s]
    if (randomizations > 0) table[[paste0("p.", result$statistics[s])]] <- result$p[, s]
  }
  table
}

ia_samples <- function(x, loci, samplings, seed = NULL, fix_missing = FALSE, jobs = 1L, quiet = FALSE) {
  options <- data_options(fix_missing, jobs = jobs)
  loci <- count_argument(loci, "loci", 2, 1e12)
  samplings <- count_argument(samplings, "samplings", 1, 1e9)
  result <- .ia_genome(dataset_pointer(x), options, 0, 0, loci, samplings, 0L, run_seed(seed), show_progress(quiet))
  data.frame(sampling = seq_along(result$IndAssoc), IndAssoc = result$IndAssoc, rBarD = result$rBarD)
}

clonality_table <- function(x, randomizations = 0L, rarefy_to = NULL, seed = NULL, threshold = NULL,
                            algorithm = c("farthest", "average", "nearest"), method = "diss", repeats = NULL,
                            fix_missing = FALSE, clone_correct = FALSE, exclude_loci_with_missing = FALSE,
                            exclude_isolates_with_missing = FALSE, jobs = 1L, quiet = FALSE) {
  options <- data_options(fix_missing, clone_correct, exclude_loci_with_missing, exclude_isolates_with_missing, jobs)
  options <- with_lineages(options, threshold, match.arg(algorithm), match.arg(method, distance_methods), repeats, TRUE)
  randomizations <- count_argument(randomizations, "randomizations", 0, 1e9)
  rarefy_to <- if (is.null(rarefy_to)) 0L else count_argument(rarefy_to, "rarefy_to", 1, 1e9)
  result <- .clonality_table(dataset_pointer(x), options, randomizations, rarefy_to, run_seed(seed),
                             show_progress(quiet))
  table <- data.frame(Pop = result$Pop, N = result$N, MLG = result$MLG, eMLG = result$eMLG, SE = result$SE,
                      H = result$H, G = result$G, lambda = result$lambda, E.5 = result$E.5, Hexp = result$Hexp,
                      Ia = file_number(result$Ia), rbarD = file_number(result$rbarD), stringsAsFactors = FALSE)
  if (randomizations > 0) {
    table <- table[, c("Pop", "N", "MLG", "eMLG", "SE", "H", "G", "lambda", "E.5", "Hexp", "Ia")]
    table$p.Ia <- file_number(result$p.Ia)
    table$rbarD <- file_number(result$rbarD)
    table$p.rD <- file_number(result$p.rD)
  }
  # Lineages counted in place of the genotypes name their column.
  if (result$lineages) names(table)[names(table) == "MLG"] <- "MLL"
  attr(table, "rarefy_to") <- result$rarefy_to
  table
}

distance_methods <- c("diss", "prevosti", "rogers", "edwards", "nei", "reynolds", "bruvo")

repeats_text <- function(repeats) {
  if (is.null(repeats)) return("")
  if (!is.numeric(repeats) || anyNA(repeats)) stop("repeats: give one repeat length per locus", call. = FALSE)
  paste(format(repeats, scientific = FALSE, trim = TRUE), collapse = ",")
}

genetic_distance <- function(x, method = "diss", repeats = NULL, between = c("isolates", "populations"),
                             fix_missing = FALSE, clone_correct = FALSE, threshold = NULL,
                             algorithm = c("farthest", "average", "nearest"), exclude_loci_with_missing = FALSE,
                             exclude_isolates_with_missing = FALSE) {
  method <- match.arg(method, distance_methods)
  between <- match.arg(between)
  options <- data_options(fix_missing, clone_correct, exclude_loci_with_missing, exclude_isolates_with_missing)
  options <- with_lineages(options, threshold, match.arg(algorithm), method, repeats, FALSE)
  result <- .genetic_distance(dataset_pointer(x), options, method, repeats_text(repeats), between == "populations")
  n <- length(result$names)
  matrix <- matrix(result$values, n, n, byrow = TRUE, dimnames = list(result$names, result$names))
  distances <- as.dist(matrix)
  attr(distances, "method") <- method
  distances
}

spanning_network <- function(x, method = "diss", repeats = NULL, threshold = NULL,
                             algorithm = c("farthest", "average", "nearest"), clone_correct = FALSE,
                             exclude_loci_with_missing = FALSE, exclude_isolates_with_missing = FALSE,
                             graph = requireNamespace("igraph", quietly = TRUE)) {
  method <- match.arg(method, distance_methods)
  options <- data_options(FALSE, clone_correct, exclude_loci_with_missing, exclude_isolates_with_missing)
  options <- with_lineages(options, threshold, match.arg(algorithm), method, repeats, TRUE)
  result <- .spanning_network(dataset_pointer(x), options, method, repeats_text(repeats))
  nodes <- data.frame(name = as.character(result$genotype), genotype = result$genotype, isolates = result$isolates,
                      names = result$names, stringsAsFactors = FALSE)
  for (p in seq_along(result$populations)) nodes[[paste0("population:", result$populations[p])]] <- result$pop_counts[, p]
  edges <- data.frame(from = as.character(result$from), to = as.character(result$to), distance = result$distance,
                      stringsAsFactors = FALSE)
  if (!isTRUE(graph)) return(list(nodes = nodes, edges = edges))
  if (!requireNamespace("igraph", quietly = TRUE)) stop("graph = TRUE needs the igraph package", call. = FALSE)
  igraph::graph_from_data_frame(edges, directed = FALSE, vertices = nodes)
}

# A strata data frame, one row an isolate in the dataset's order, as the
# program's strata file: a header, then each isolate's name and levels.
strata_text <- function(strata, isolates) {
  if (is.null(strata)) return("")
  if (!is.data.frame(strata) || ncol(strata) < 1L || ncol(strata) > 2L) {
    stop("strata: give a data frame of one or two columns (region and population, or population)", call. = FALSE)
  }
  if (nrow(strata) != length(isolates)) {
    stop("strata: give one row per isolate (", length(isolates), ")", call. = FALSE)
  }
  cells <- vapply(strata, function(column) gsub("[[:space:]]+", "_", as.character(column)), character(nrow(strata)))
  cells <- matrix(cells, nrow = nrow(strata))
  lines <- c(paste(c("isolate", names(strata)), collapse = "\t"),
             do.call(paste, c(list(isolates), lapply(seq_len(ncol(cells)), function(k) cells[, k]), sep = "\t")))
  paste0(lines, "\n", collapse = "")
}

amova <- function(x, strata = NULL, randomizations = 0L, seed = NULL, pairwise = FALSE, fix_missing = FALSE,
                  clone_correct = FALSE, exclude_loci_with_missing = FALSE, exclude_isolates_with_missing = FALSE,
                  jobs = 1L, quiet = FALSE) {
  options <- data_options(fix_missing, clone_correct, exclude_loci_with_missing, exclude_isolates_with_missing, jobs)
  randomizations <- count_argument(randomizations, "randomizations", 0, 1e9)
  pairwise <- flag_argument(pairwise, "pairwise")
  pointer <- dataset_pointer(x)
  text <- strata_text(strata, .describe(pointer)$isolates)
  result <- .amova(pointer, options, text, randomizations, run_seed(seed), pairwise, show_progress(quiet))
  phi <- data.frame(statistic = result$phi, value = result$value, stringsAsFactors = FALSE)
  if (randomizations > 0) phi$p <- permutation_p(result$value, result$as_large, randomizations)
  out <- list(table = result$table, phi = phi)
  if (pairwise) {
    phi_st <- result$pair_phi
    phi_st[is.nan(phi_st)] <- NA_real_
    out$pairwise <- phi_st
    if (randomizations > 0) {
      p <- permutation_p(phi_st, result$pair_as_large, randomizations)
      diag(p) <- NA_real_
      out$pairwise_p <- p
    }
  }
  out
}

# The share of permutations at least as large as the observed value, as the
# program writes it: "< 1/N" (1/N here) when none was; NA without a value.
permutation_p <- function(value, as_large, randomizations) {
  p <- pmax(as_large, 1) / randomizations
  p[!is.finite(value)] <- NA_real_
  p
}

theta <- function(x, subset = NULL, randomizations = 0L, seed = NULL, fix_missing = FALSE, clone_correct = FALSE,
                  exclude_loci_with_missing = FALSE, exclude_isolates_with_missing = FALSE, jobs = 1L,
                  quiet = FALSE) {
  options <- data_options(fix_missing, clone_correct, exclude_loci_with_missing, exclude_isolates_with_missing, jobs)
  randomizations <- count_argument(randomizations, "randomizations", 0, 4e9)
  subset <- if (is.null(subset)) integer() else as.integer(subset)
  result <- .theta(dataset_pointer(x), options, subset, randomizations, run_seed(seed), show_progress(quiet))
  out <- data.frame(theta = result$theta)
  if (randomizations > 0) out$p <- file_number(result$p)
  out
}

diversity_curve <- function(x, samplings = 100L, seed = NULL, fix_missing = FALSE, clone_correct = FALSE,
                            exclude_loci_with_missing = FALSE, exclude_isolates_with_missing = FALSE, jobs = 1L,
                            quiet = FALSE) {
  options <- data_options(fix_missing, clone_correct, exclude_loci_with_missing, exclude_isolates_with_missing, jobs)
  samplings <- count_argument(samplings, "samplings", 10, 1000)
  text <- .diversity_curve(dataset_pointer(x), options, samplings, run_seed(seed), show_progress(quiet))
  curve_table(text)
}

partitions <- function(x, randomizations = 0L, seed = NULL, exclude_loci_with_missing = FALSE,
                       exclude_isolates_with_missing = FALSE, jobs = 1L, quiet = FALSE) {
  options <- data_options(FALSE, FALSE, exclude_loci_with_missing, exclude_isolates_with_missing, jobs)
  randomizations <- count_argument(randomizations, "randomizations", 0, 4e9)
  result <- .partitions(dataset_pointer(x), options, randomizations, run_seed(seed), show_progress(quiet))
  list(observed = result$observed, total = result$total, report = result$text)
}

# The table of diversity against the number of loci sampled.
curve_table <- function(text) {
  table <- text_table(text, "#Loci_Sampled\t")
  names(table) <- c("loci", "genotypes", "se_genotypes", "diversity", "se_diversity")
  table
}

linkages <- c("farthest", "average", "nearest")

# A distance threshold: one finite number of 0 or more; -1 for NULL, none.
threshold_argument <- function(threshold) {
  if (is.null(threshold)) return(-1)
  if (!is.numeric(threshold) || length(threshold) != 1L || !is.finite(threshold) || threshold < 0) {
    stop("threshold: give one distance of 0 or more", call. = FALSE)
  }
  threshold
}

clones <- function(x, method = "diss", repeats = NULL, threshold = NULL, algorithm = c("farthest", "average", "nearest"),
                   pgen = FALSE, pgen_by = c("all", "population"), psex = c("single", "multiple"),
                   fix_missing = FALSE, clone_correct = FALSE, exclude_loci_with_missing = FALSE,
                   exclude_isolates_with_missing = FALSE) {
  method <- match.arg(method, distance_methods)
  algorithm <- match.arg(algorithm)
  pgen_by <- match.arg(pgen_by)
  psex <- match.arg(psex)
  pgen <- flag_argument(pgen, "pgen")
  threshold <- threshold_argument(threshold)
  options <- data_options(fix_missing, clone_correct, exclude_loci_with_missing, exclude_isolates_with_missing)
  result <- .clones(dataset_pointer(x), options, method, repeats_text(repeats), threshold, algorithm, pgen,
                    pgen_by == "population", psex == "multiple")
  table <- data.frame(isolate = result$isolate, population = result$population, MLG = result$MLG, MLL = result$MLL,
                      stringsAsFactors = FALSE)
  if (pgen) {
    table$log.pgen <- result$log_pgen
    table$psex <- exp(result$log_psex)
  }
  list(clones = table, merges = result$merges, suggested = result$suggested)
}

tree <- function(x, method, repeats = NULL, algorithm = c("upgma", "nj"), bootstrap = 0L,
                 between = c("isolates", "populations"), no_negative = FALSE, seed = NULL, fix_missing = FALSE,
                 clone_correct = FALSE, exclude_loci_with_missing = FALSE, exclude_isolates_with_missing = FALSE,
                 jobs = 1L, quiet = FALSE, phylo = requireNamespace("ape", quietly = TRUE)) {
  method <- match.arg(method, distance_methods)
  algorithm <- match.arg(algorithm)
  between <- match.arg(between)
  no_negative <- flag_argument(no_negative, "no_negative")
  bootstrap <- count_argument(bootstrap, "bootstrap", 0, 4294967295)
  phylo <- flag_argument(phylo, "phylo")
  if (phylo && !requireNamespace("ape", quietly = TRUE)) stop("phylo = TRUE needs the ape package", call. = FALSE)
  options <- data_options(fix_missing, clone_correct, exclude_loci_with_missing, exclude_isolates_with_missing, jobs)
  result <- .tree(dataset_pointer(x), options, method, repeats_text(repeats), algorithm, bootstrap,
                  between == "populations", no_negative, run_seed(seed), show_progress(quiet))
  trees <- result$bootstrap
  if (!phylo) {
    out <- result$tree
    if (bootstrap > 0) attr(out, "bootstrap") <- trees
    return(out)
  }
  out <- ape::read.tree(text = result$tree)
  if (bootstrap > 0) {
    trees <- ape::read.tree(text = trees)
    if (inherits(trees, "phylo")) trees <- structure(list(trees), class = "multiPhylo")
    attr(out, "bootstrap") <- trees
  }
  out
}
