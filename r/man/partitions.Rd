\name{partitions}
\alias{partitions}
\title{Partitions of haploid isolates into two groups}
\description{Searches the splits of the isolates into two groups that share
almost no alleles, in the data and in randomised datasets (haploid data only).}
\usage{
partitions(x, randomizations = 0L, seed = NULL, exclude_loci_with_missing = FALSE,
           exclude_isolates_with_missing = FALSE, jobs = 1L, quiet = FALSE)
}
\arguments{
  \item{x}{a \code{tessarin} dataset of haploid isolates.}
  \item{randomizations}{randomised datasets to search too; 0 for none.}
  \item{seed, exclude_loci_with_missing, exclude_isolates_with_missing, jobs,
    quiet}{as for \code{\link{ia}}.}
}
\value{A list: \code{observed}, the partitions found in the data;
\code{total}, those found in all datasets; \code{report}, the text of the
command line's \code{.part} file.}
\examples{
cells <- matrix(c(1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4), nrow = 4)
partitions(as_tessarin(cells), randomizations = 9, seed = 1)$observed
}
