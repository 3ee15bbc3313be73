\name{clones}
\alias{clones}
\title{Multilocus genotypes and lineages of the isolates}
\description{
The clone calling of the isolates: each isolate's multilocus genotype (MLG,
isolates identical at every locus) and multilocus lineage (MLL, genotypes
merged by a linkage of their distances while it is at most a threshold),
the merge distances of the farthest, average and nearest neighbour linkages
with a suggested threshold for each, and optionally the probability that
each genotype arises by sexual reproduction (pgen) and more than once among
the isolates (psex).
}
\usage{
clones(x, method = "diss", repeats = NULL, threshold = NULL,
       algorithm = c("farthest", "average", "nearest"), pgen = FALSE,
       pgen_by = c("all", "population"), psex = c("single", "multiple"),
       fix_missing = FALSE, clone_correct = FALSE, exclude_loci_with_missing = FALSE,
       exclude_isolates_with_missing = FALSE)
}
\arguments{
  \item{x}{a \code{tessarin} dataset, or an object \code{\link{as_tessarin}} converts.}
  \item{method, repeats}{the distance between genotypes, as for
    \code{\link{genetic_distance}}.}
  \item{threshold}{merge genotypes into lineages while their linkage
    distance is at most this distance; \code{NULL}: the lineages are the
    genotypes.}
  \item{algorithm}{the linkage \code{threshold} merges by: farthest
    neighbour (complete linkage), average or nearest neighbour (single
    linkage).}
  \item{pgen}{\code{TRUE}: also the columns \code{log.pgen} and \code{psex}.}
  \item{pgen_by}{the allele frequencies of pgen and the N of psex: the whole
    data, or the isolate's population.}
  \item{psex}{\code{"single"}: 1 - (1 - pgen)^N for every isolate of a
    genotype (Parks and Werth 1993); \code{"multiple"}: the i-th isolate of a
    genotype gets the chance of at least i copies among N (Arnaud-Haond et
    al. 2007).}
  \item{fix_missing, clone_correct, exclude_loci_with_missing,
    exclude_isolates_with_missing}{as for \code{\link{ia}}.}
}
\value{A list: \code{clones}, a data frame with a row per isolate in data
order (\code{isolate}, \code{population}, \code{MLG}, \code{MLL}, numbered
from 1 by first isolate, and with \code{pgen = TRUE} \code{log.pgen}, the
natural logarithm of pgen, and \code{psex}); \code{merges}, a list of the
merge distances of each linkage in increasing order; and \code{suggested},
the threshold each linkage suggests (the midpoint of the widest gap among
the smaller half of its merge distances; \code{NaN} without a merge).}
\references{Parks JC, Werth CR (1993) A study of spatial features of clones
in a population of bracken fern, Pteridium aquilinum (Dennstaedtiaceae).
American Journal of Botany 80:537-544.

Arnaud-Haond S, Duarte CM, Alberto F, Serrao EA (2007) Standardizing methods
to address clonality in population studies. Molecular Ecology
16:5115-5139.}
\examples{
haploid <- read_genotypes(system.file("extdata", "haploid.txt", package = "tessarin"),
                          populations = c(15, 13, 12))
called <- clones(haploid, threshold = 0.2, pgen = TRUE)
head(called$clones)
called$suggested
}
