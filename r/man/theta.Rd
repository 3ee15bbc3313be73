\name{theta}
\alias{theta}
\title{Population differentiation}
\description{Theta between all populations, or between those of \code{subset},
with a P value from randomised datasets.}
\usage{
theta(x, subset = NULL, randomizations = 0L, seed = NULL, fix_missing = FALSE,
      clone_correct = FALSE, exclude_loci_with_missing = FALSE,
      exclude_isolates_with_missing = FALSE, jobs = 1L, quiet = FALSE)
}
\arguments{
  \item{x}{a \code{tessarin} dataset, or an object \code{\link{as_tessarin}} converts.}
  \item{subset}{the numbers of two or more populations; by default all.}
  \item{randomizations}{randomised datasets for the P value; 0 for none.}
  \item{seed, fix_missing, clone_correct, exclude_loci_with_missing,
    exclude_isolates_with_missing, jobs, quiet}{as for \code{\link{ia}}.}
}
\value{A data frame of one row: \code{theta} and, with randomisations, \code{p}.}
\examples{
haploid <- read_genotypes(system.file("extdata", "haploid.txt", package = "tessarin"),
                          populations = c(15, 13, 12))
theta(haploid, randomizations = 99, seed = 2026)
theta(haploid, subset = c(1, 3))
}
