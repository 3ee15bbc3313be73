\name{genetic_distance}
\alias{genetic_distance}
\title{Genetic distances between isolates or populations}
\description{
The program's relaxed distance summed over loci (\code{"diss"}), the
distances of allele frequencies of Prevosti, Rogers, Edwards (angular), Nei
(standard) and Reynolds, and Bruvo's distance for microsatellites (with the
repeat length of each locus).
}
\usage{
genetic_distance(x, method = "diss", repeats = NULL,
                 between = c("isolates", "populations"), fix_missing = FALSE,
                 clone_correct = FALSE, threshold = NULL,
                 algorithm = c("farthest", "average", "nearest"),
                 exclude_loci_with_missing = FALSE,
                 exclude_isolates_with_missing = FALSE)
}
\arguments{
  \item{x}{a \code{tessarin} dataset, or an object \code{\link{as_tessarin}} converts.}
  \item{method}{one of \code{"diss"}, \code{"prevosti"}, \code{"rogers"},
    \code{"edwards"}, \code{"nei"}, \code{"reynolds"} and \code{"bruvo"}.}
  \item{repeats}{Bruvo's distance: the repeat length of every locus, in base pairs.}
  \item{between}{isolates, or populations from their pooled allele
    frequencies (frequency methods only).}
  \item{fix_missing, clone_correct, exclude_loci_with_missing,
    exclude_isolates_with_missing}{as for \code{\link{ia}}.}
  \item{threshold, algorithm}{with \code{clone_correct = TRUE}: keep one
    isolate per multilocus lineage in each population, the genotypes merged
    while their linkage distance of \code{method} is at most
    \code{threshold}, as \code{\link{clones}} merges them.}
}
\value{A \code{dist} object labelled with the names of the isolates or the
populations; \code{NaN} for a pair with no locus typed in both.}
\examples{
haploid <- read_genotypes(system.file("extdata", "haploid.txt", package = "tessarin"),
                          populations = c(15, 13, 12))
genetic_distance(haploid, "nei", between = "populations")
d <- genetic_distance(haploid, "bruvo", repeats = rep(2, 8))
hc <- hclust(d, "average")
}
