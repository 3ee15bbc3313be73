\name{diversity_curve}
\alias{diversity_curve}
\title{Genotypic diversity against the number of loci}
\description{The mean number of multilocus genotypes and the mean genotypic
diversity, with their standard errors, over \code{samplings} random sets of
1 to all loci.}
\usage{
diversity_curve(x, samplings = 100L, seed = NULL, fix_missing = FALSE,
                clone_correct = FALSE, exclude_loci_with_missing = FALSE,
                exclude_isolates_with_missing = FALSE, jobs = 1L, quiet = FALSE)
}
\arguments{
  \item{x}{a \code{tessarin} dataset, or an object \code{\link{as_tessarin}} converts.}
  \item{samplings}{random sets of loci for each number of loci, 10 to 1000.}
  \item{seed, fix_missing, clone_correct, exclude_loci_with_missing,
    exclude_isolates_with_missing, jobs, quiet}{as for \code{\link{ia}}.}
}
\value{A data frame with a row per number of loci: \code{loci},
\code{genotypes}, \code{se_genotypes}, \code{diversity}, \code{se_diversity}.}
\examples{
haploid <- read_genotypes(system.file("extdata", "haploid.txt", package = "tessarin"))
curve <- diversity_curve(haploid, samplings = 50, seed = 2026)
plot(genotypes ~ loci, curve, type = "b")
}
