\name{clonality_table}
\alias{clonality_table}
\title{The clonality summary table}
\description{
For every population and for all isolates (\code{Total}): the number of
isolates (\code{N}) and of multilocus genotypes (\code{MLG}), the rarefied
number of genotypes (\code{eMLG}) and its standard error, the indices of
Shannon (\code{H}), Stoddart and Taylor (\code{G}) and Simpson
(\code{lambda}), evenness (\code{E.5}), mean gene diversity (\code{Hexp}),
and the index of association and \code{rbarD} with their P values.
}
\usage{
clonality_table(x, randomizations = 0L, rarefy_to = NULL, seed = NULL,
                threshold = NULL, algorithm = c("farthest", "average", "nearest"),
                method = "diss", repeats = NULL, fix_missing = FALSE,
                clone_correct = FALSE, exclude_loci_with_missing = FALSE,
                exclude_isolates_with_missing = FALSE, jobs = 1L, quiet = FALSE)
}
\arguments{
  \item{x}{a \code{tessarin} dataset, or an object \code{\link{as_tessarin}} converts.}
  \item{randomizations}{randomised datasets per row for the P values.}
  \item{rarefy_to}{the sample size of \code{eMLG}; by default the smallest
    population, at least 10.}
  \item{threshold, algorithm, method, repeats}{merge the multilocus
    genotypes into lineages while their linkage distance (\code{method},
    \code{repeats}) is at most \code{threshold}, as \code{\link{clones}}
    does; the lineages are then counted in their place, and kept one per
    population by \code{clone_correct}. \code{NULL}: the genotypes.}
  \item{seed, fix_missing, clone_correct, exclude_loci_with_missing,
    exclude_isolates_with_missing, jobs, quiet}{as for \code{\link{ia}}.}
}
\value{A data frame, one row a population and the last \code{Total}, with
the rarefaction size in the attribute \code{rarefy_to}; \code{NA} where a
value is not defined. Where \code{threshold} merges genotypes, the column
of their count is \code{MLL} in place of \code{MLG}.}
\examples{
haploid <- read_genotypes(system.file("extdata", "haploid.txt", package = "tessarin"),
                          populations = c(15, 13, 12))
clonality_table(haploid, randomizations = 99, seed = 2026)
clonality_table(haploid, threshold = 1)
}
