# NAMESPACE and the help pages in man/ are written by hand; R/RcppExports.R
# and src/RcppExports.cpp by Rcpp::compileAttributes() from src/Analyses.cpp.
# Datasets: a "tessarin" object is an external pointer to the data as the
# program holds them, read from a file or converted once from an R object.

new_dataset <- function(pointer) structure(list(pointer = pointer), class = "tessarin")

# A vector of sizes, or a text such as "15,13,12", as the program takes it.
size_list <- function(sizes, argument) {
  if (is.null(sizes)) return("")
  if (is.character(sizes) && length(sizes) == 1L) return(sizes)
  if (!is.numeric(sizes) || anyNA(sizes) || any(sizes < 1) || any(sizes != round(sizes))) {
    stop(argument, ": give positive whole numbers, such as c(15, 13, 12)", call. = FALSE)
  }
  paste(format(sizes, scientific = FALSE, trim = TRUE), collapse = ",")
}

one_path <- function(path, argument) {
  if (is.null(path)) return("")
  if (!is.character(path) || length(path) != 1L || is.na(path)) {
    stop(argument, ": give one file name", call. = FALSE)
  }
  path.expand(path)
}

read_genotypes <- function(path, format = NULL, populations = NULL, pop_map = NULL, linkage_groups = NULL) {
  path <- one_path(path, "path")
  if (!is.null(format)) {
    format <- match.arg(format, c("tessarin", "genalex", "genepop", "fstat", "vcf"))
  }
  new_dataset(.read_genotypes(path, if (is.null(format)) "" else format, size_list(populations, "populations"),
                              one_path(pop_map, "pop_map"), size_list(linkage_groups, "linkage_groups")))
}

as_tessarin <- function(x, ...) UseMethod("as_tessarin")

as_tessarin.default <- function(x, ...) {
  stop("as_tessarin: cannot convert an object of class ", paste(class(x), collapse = "/"),
       "; give a genind, genlight, data frame or character matrix", call. = FALSE)
}

as_tessarin.tessarin <- function(x, ...) x

# The rows grouped by population, populations in order of first appearance.
population_order <- function(pop, n) {
  if (is.null(pop)) return(list(order = seq_len(n), sizes = n, names = "1"))
  if (length(pop) != n) stop("pop: give one population per isolate (", n, ")", call. = FALSE)
  if (anyNA(pop)) stop("pop: every isolate needs a population (NA found)", call. = FALSE)
  pop <- as.character(pop)
  levels <- unique(pop)
  index <- match(pop, levels)
  list(order = order(index), sizes = tabulate(index, length(levels)), names = levels)
}

# A character table, one row an isolate and one column a locus, "a/b" for
# a diploid cell and NA for a missing one.
table_dataset <- function(cells, isolates, pop, linkage_groups, name) {
  if (nrow(cells) == 0L || ncol(cells) == 0L) stop("as_tessarin: the data have no isolate or no locus", call. = FALSE)
  present <- cells[!is.na(cells)]
  diploid <- length(present) > 0L && any(grepl("/", present, fixed = TRUE))
  cells[is.na(cells)] <- if (diploid) "?/?" else "?"
  groups <- population_order(pop, nrow(cells))
  cells <- cells[groups$order, , drop = FALSE]
  lines <- do.call(paste, c(lapply(seq_len(ncol(cells)), function(k) cells[, k]), sep = "\t"))
  new_dataset(.from_table(name, paste0(lines, "\n", collapse = ""), as.character(isolates[groups$order]),
                          as.integer(groups$sizes), groups$names, size_list(linkage_groups, "linkage_groups")))
}

as_tessarin.matrix <- function(x, pop = NULL, linkage_groups = NULL, ...) {
  cells <- matrix(as.character(x), nrow = nrow(x))
  isolates <- if (is.null(rownames(x))) seq_len(nrow(x)) else rownames(x)
  table_dataset(cells, isolates, pop, linkage_groups, "matrix")
}

as_tessarin.data.frame <- function(x, pop = NULL, linkage_groups = NULL, ...) {
  cells <- matrix(vapply(x, as.character, character(nrow(x))), nrow = nrow(x))
  table_dataset(cells, rownames(x), pop, linkage_groups, "data.frame")
}

need_adegenet <- function() {
  if (!requireNamespace("adegenet", quietly = TRUE)) {
    stop("as_tessarin: converting this object needs the adegenet package", call. = FALSE)
  }
}

as_tessarin.genind <- function(x, pop = NULL, linkage_groups = NULL, ...) {
  need_adegenet()
  ploidy <- unique(adegenet::ploidy(x))
  if (length(ploidy) != 1L || !(ploidy %in% c(1L, 2L))) {
    stop("as_tessarin: the isolates must all be haploid or all diploid", call. = FALSE)
  }
  if (is.null(pop)) pop <- adegenet::pop(x)
  frame <- adegenet::genind2df(x, sep = "/", usepop = FALSE)
  cells <- matrix(vapply(frame, as.character, character(nrow(frame))), nrow = nrow(frame))
  table_dataset(cells, adegenet::indNames(x), pop, linkage_groups, "genind")
}

as_tessarin.genlight <- function(x, pop = NULL, linkage_groups = NULL, ...) {
  need_adegenet()
  ploidy <- unique(adegenet::ploidy(x))
  if (length(ploidy) != 1L || !(ploidy %in% c(1L, 2L))) {
    stop("as_tessarin: the isolates must all be haploid or all diploid", call. = FALSE)
  }
  n <- adegenet::nInd(x)
  loci <- adegenet::nLoc(x)
  if (n == 0L || loci == 0L) stop("as_tessarin: the data have no isolate or no locus", call. = FALSE)
  if (is.null(pop)) pop <- adegenet::pop(x)
  groups <- population_order(pop, n)
  chrom <- adegenet::chromosome(x)
  chrom <- if (is.null(chrom)) rep("1", loci) else as.character(chrom)
  position <- adegenet::position(x)
  position <- if (is.null(position)) seq_len(loci) else as.numeric(position)
  names <- adegenet::indNames(x)
  if (is.null(names)) names <- as.character(seq_len(n))
  # The genotypes as adegenet packs them, one SNPbin a sample, read by the
  # compiled code without a matrix of counts.
  genotypes <- x@gen[groups$order]
  pointer <- .new_snps("genlight", n, ploidy)
  .add_genlight(pointer, lapply(genotypes, function(sample) sample@snp),
                lapply(genotypes, function(sample) as.integer(sample@NA.posi)), chrom, position)
  .finish_snps(pointer, as.character(names[groups$order]), as.integer(groups$sizes), groups$names,
               size_list(linkage_groups, "linkage_groups"))
  new_dataset(pointer)
}

print.tessarin <- function(x, ...) {
  about <- .describe(x$pointer)
  cat(sprintf("<tessarin dataset: %s, %s loci, %d isolates in %d population%s%s>\n",
              if (about$ploidy == 1L) "haploid" else "diploid", format(about$loci, big.mark = ","),
              length(about$isolates), length(about$populations), if (length(about$populations) == 1L) "" else "s",
              if (about$snp) ", SNP data" else ""))
  invisible(x)
}
